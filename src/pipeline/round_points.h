// Attenuated points: squares across which the round-point texture lies whole, alike on the chip and in software.
#pragma once

#include <cfloat>

#include "base/rounding.h"
#include "gl/attributes.h"

namespace zephrel {

// Binds and enables the texture that makes attenuated points round. The application sees the change.
void set_up_round_points();

// The side of the square at a vertex of this reciprocal w. The limits may be anything at all; the side is finite.
inline float attenuated_point_size(const PointState& point, float rhw) {
  const float limited = clamp_to(float(point.size.aliased) * rhw * 2, point.min_size, point.max_size);
  return clamp_to(limited, 0.0f, FLT_MAX);
}

}  // namespace zephrel
