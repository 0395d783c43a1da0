// The pixels of an aliased point, alike on the chip and in software.
#pragma once

#include <algorithm>

#include "base/rounding.h"
#include "base/vec.h"
#include "gl/limits.h"

namespace zephrel {

// At window coordinates as software sees them. An odd square is centred on the pixel that holds the vertex, an even one
// on the pixel corner nearest to it.
inline Rect aliased_point_pixels(float x, float y, int size) {
  const float to_centre = size % 2 ? 0.0f : 0.5f;
  const auto first = [&](float coordinate) { return floor_to_int(coordinate + to_centre) - size / 2; };
  return rect_from_size(first(x), first(y), size, size);
}

// The side of the chip's square for a point of this size, which is drawn square even when smooth.
inline int chip_point_side(int size, bool smooth) {
  return smooth ? std::min(size, static_cast<int>(limits::max_size)) : size;
}

}  // namespace zephrel
