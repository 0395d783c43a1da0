// A pixel format in the form that the GL core reads.
#pragma once

#include <cstdint>

namespace zephrel {

struct VisualConfig {
  bool double_buffered;
  bool stereo;
  bool has_accum, has_depth, has_stencil;
  int red_bits, green_bits, blue_bits, alpha_bits;
  uint32_t red_mask, green_mask, blue_mask, alpha_mask;
  int color_bits;
  int accum_red_bits, accum_green_bits, accum_blue_bits, accum_alpha_bits;
  int depth_bits;
  int stencil_bits;
  bool memory_dc;  // only in the copy that a Drawable holds
};

constexpr uint16_t stencil_max(const VisualConfig& visual) {
  return visual.stencil_bits < 16 ? static_cast<uint16_t>((1 << visual.stencil_bits) - 1) : UINT16_MAX;
}

}  // namespace zephrel
