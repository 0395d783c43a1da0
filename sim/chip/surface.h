// A colour or depth buffer that the chip has been told to use.
#pragma once

#include <cstring>

#include "chip/chip.h"
#include "chip/fault.h"
#include "chip/registers.h"

namespace zsim::chip {

inline uint32_t load(const uint8_t* at, uint32_t bytes) {
  uint32_t word;
  if (bytes != 4) return bytes == 2 ? at[0] | at[1] << 8 : at[0];
  std::memcpy(&word, at, 4);
  return word;
}

// Two bytes or four.
inline void store(uint8_t* at, uint32_t bytes, uint32_t value) {
  std::memcpy(at, &value, 2);
  if (bytes == 4) std::memcpy(at, &value, 4);
}

class Surface {
 public:
  Surface(ChipBus& bus, BufferPlace place) {
    const std::optional<SurfaceView> view = bus.surface_at(place.offset);
    if (!view) fail("no buffer at this offset", place.offset);
    view_ = *view;
    if (place.bytes_per_pixel != bytes_per_pixel()) fail("wrong pixel size for the buffer", place.offset);
    if (int(place.tile_columns) != view_.tile_columns) fail("wrong pitch for the buffer", place.offset);
  }

  uint32_t bytes_per_pixel() const { return view_.bytes_per_pixel; }

  // The first of `count` pixels, which must all exist.
  uint8_t* run(int x, int y, int count) const {
    if (x + count > view_.width || y >= view_.height) fail("pixel outside its buffer", y << 16 | (x + count - 1));
    return view_.origin + y * view_.pitch + x * view_.bytes_per_pixel;
  }

 private:
  SurfaceView view_;
};

}  // namespace zsim::chip
