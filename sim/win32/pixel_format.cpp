// The list of pixel formats and their descriptions.
#include "win32/pixel_format.h"

#include <algorithm>

#include "kernel/kernel.h"

namespace zsim {
namespace {

// The order of these loops fixes the format numbers, as a number is a position plus one. Four
// targets, three depths, three accumulation sizes, two stencils and two alphas make 144 formats.
std::vector<PixelFormat> list_formats() {
  std::vector<PixelFormat> formats;
  for (const PixelFormat& target : {PixelFormat{0, false}, {0, true}, {16, false}, {32, false}}) {
    for (int depth : {16, 24, 32}) {
      for (int accum : {0, 32, 64}) {
        for (int stencil : {0, 8}) {
          formats.push_back({target.bitmap_bits, target.double_buffered, depth, 0, stencil, accum});
          formats.push_back({target.bitmap_bits, target.double_buffered, depth, 8, stencil, accum});
        }
      }
    }
  }
  return formats;
}

const std::vector<PixelFormat> formats = list_formats();

// Channels are stacked from blue at bit 0. At 16 bits green starts at 5 and red at 11; at 32 bits
// they start at 8 and 16, with alpha at 24. Without 32 bits there is no room for alpha, so it
// stays 0.
void describe_channels(PIXELFORMATDESCRIPTOR& d, int color_bits, int alpha_bits) {
  const bool wide = color_bits == 32;
  d.cColorBits = wide ? 32 : 16;
  d.cRedBits = d.cBlueBits = wide ? 8 : 5;
  d.cGreenBits = wide ? 8 : 6;
  d.cGreenShift = d.cBlueBits;
  d.cRedShift = d.cGreenShift + d.cGreenBits;
  if (wide && alpha_bits != 0) {
    d.cAlphaBits = alpha_bits;
    d.cAlphaShift = d.cRedShift + d.cRedBits;
  }
}

PIXELFORMATDESCRIPTOR describe(const PixelFormat& format) {
  PIXELFORMATDESCRIPTOR d{};
  d.nSize = sizeof d;
  d.nVersion = 1;
  d.dwFlags = PFD_SUPPORT_OPENGL | (format.bitmap_bits ? PFD_DRAW_TO_BITMAP : PFD_DRAW_TO_WINDOW) |
              (format.double_buffered ? PFD_DOUBLEBUFFER : PFD_SUPPORT_GDI);
  d.iPixelType = PFD_TYPE_RGBA;
  // A window format takes its colours from the current display mode, so the same number is
  // described differently after a mode change.
  describe_channels(d, format.bitmap_bits ? format.bitmap_bits : kernel->memory.mode().bits, format.alpha_bits);
  d.cAccumBits = format.accum_bits;
  // Split evenly over four channels: 64 bits give 16 each.
  d.cAccumRedBits = d.cAccumGreenBits = d.cAccumBlueBits = d.cAccumAlphaBits = format.accum_bits / 4;
  d.cDepthBits = format.depth_bits;
  d.cStencilBits = format.stencil_bits;
  return d;
}

}  // namespace

int pixel_format_number(const PixelFormat& format) {
  const int color_bits = format.bitmap_bits ? format.bitmap_bits : kernel->memory.mode().bits;
  // A window format with alpha is therefore on offer only while the display has 32 bits.
  if (format.alpha_bits != 0 && color_bits != 32) return 0;
  const auto found = std::ranges::find(formats, format);
  return found == formats.end() ? 0 : found - formats.begin() + 1;
}

}  // namespace zsim

using namespace zsim;

int WINAPI DescribePixelFormat(HDC, int format, UINT size, PIXELFORMATDESCRIPTOR* descriptor) {
  MachineLock lock;
  const int count = formats.size();
  // Success returns the number of formats, so a caller can learn the count by describing format 1.
  if (format < 1 || format > count || size != sizeof *descriptor) return 0;
  *descriptor = describe(formats[format - 1]);
  return count;
}
