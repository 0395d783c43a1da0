// Attenuated points: squares across which the round-point texture lies whole, alike on the chip and in software.
#pragma once

#include <cfloat>

#include "base/math.h"
#include "base/rounding.h"
#include "gl/attributes.h"
#include "gl/limits.h"

namespace zephrel {

// Binds and enables the texture that makes attenuated points round. The application sees the change.
void set_up_round_points();

// The side of the square at a vertex of this eye position: size x sqrt(1 / (a + b d + c d^2)) at the distance d,
// within the point-parameter limits, and for a smooth point within the range of smooth sizes too. The limits and
// coefficients may be anything at all; the side is finite.
inline float attenuated_point_size(const PointState& point, bool smooth, const Vec4& eye) {
  const Vec3& k = point.attenuation;
  const float distance = math::sqrt(dot(eye.xyz(), eye.xyz())) / math::abs(eye.w);
  // A term without a coefficient adds nothing, even at an infinite distance.
  float denominator = k.x;
  if (k.y != 0) denominator += k.y * distance;
  if (k.z != 0) denominator += k.z * distance * distance;
  float size = clamp_to(float(point.size.aliased) * math::sqrt(1 / denominator), point.min_size, point.max_size);
  if (smooth) size = clamp_to(size, limits::min_size, limits::max_size);
  return clamp_to(size, 0.0f, FLT_MAX);
}

}  // namespace zephrel
