// The display driver's pixel formats: every combination of the choices below, numbered from 1.
#pragma once

namespace zsim {

struct PixelFormat {
  int bitmap_bits = 0;  // 16 or 32; 0 for a window, which has the display's
  bool double_buffered = false;
  int depth_bits = 16;                                   // 16, 24 or 32
  int alpha_bits = 0, stencil_bits = 0, accum_bits = 0;  // 0 or 8; 0 or 8; 0, 32 or 64

  bool operator==(const PixelFormat&) const = default;
};

// 0 when the format is not on offer.
int pixel_format_number(const PixelFormat& format);

}  // namespace zsim
