// One bit for each capability of glEnable.
#pragma once

#include <cstdint>

#include "base/flags.h"

namespace zephrel {

enum class Enable : uint32_t {
  alpha_test = 0x1,
  blend = 0x2,
  index_logic_op = 0x4,
  dither = 0x8,
  depth_test = 0x10,
  fog = 0x20,
  lighting = 0x40,
  color_material = 0x80,
  line_stipple = 0x100,
  line_smooth = 0x200,
  point_smooth = 0x400,
  polygon_smooth = 0x800,
  cull_face = 0x1000,
  polygon_stipple = 0x2000,
  scissor_test = 0x4000,
  stencil_test = 0x8000,
  normalize = 0x10000,
  auto_normal = 0x20000,
  offset_point = 0x40000,
  offset_line = 0x80000,
  offset_fill = 0x100000,
  color_logic_op = 0x200000,
  unfilled = 0x400000,  // no capability: set while either polygon mode is not GL_FILL
};

enum class TextureEnable : uint32_t {
  texture_1d = 0x1,
  texture_2d = 0x2,
  gen_s = 0x4,
  gen_t = 0x8,
  gen_r = 0x10,
  gen_q = 0x20,
  any_gen = 0x3C,
  shared_palette = 0x40,
};

struct EnableBits {
  static constexpr int first_map2_bit = 16;

  Flags<Enable> general = Enable::dither;
  Flags<TextureEnable> texture;
  uint32_t lights = 0;       // bit i: GL_LIGHT0 + i
  uint32_t clip_planes = 0;  // bit i: GL_CLIP_PLANE0 + i
  uint32_t maps = 0;         // the evaluator maps, in the order of their tokens

  constexpr bool has(Enable bit) const { return general.has(bit); }
  constexpr bool has(TextureEnable bit) const { return texture.has(bit); }
  // 0 to 3 for s, t, r and q.
  constexpr bool generates(int coordinate) const {
    return texture.word() >> coordinate & Flags{TextureEnable::gen_s}.word();
  }
};

}  // namespace zephrel
