// A rectangle of pixels in linear memory, and the few things that the machine does to one.
#pragma once

#include <zsim_control.h>

#include <cstddef>
#include <cstdint>

namespace zsim {

struct Raster {
  uint8_t* origin = nullptr;  // the top left pixel
  ptrdiff_t pitch = 0;        // bytes to the row below
  int width = 0, height = 0;
  int bits = 0;  // 1, 8, 16, 24 or 32

  RECT bounds() const { return {0, 0, width, height}; }
  uint8_t* address(int x, int y) const { return origin + y * pitch + x * bits / 8; }

  // These leave out whatever lies outside the bounds.
  void fill(const RECT& area, uint32_t word) const;
  RawPixels read(const RECT& area) const;

  // Pixel (x, y) of the area comes from the source's (x + dx, y + dy).
  void copy(const RECT& area, const Raster& source, int dx, int dy) const;
};

}  // namespace zsim
