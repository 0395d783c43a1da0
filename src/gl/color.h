// The colour conversions of state commands and queries. T is GLfloat or GLint.
#pragma once

#include "base/rounding.h"
#include "base/vec.h"
#include "gl/api/types.h"
#include "gl/limits.h"

namespace zephrel {

template <class T>
constexpr Color color_from(const T* c) {
  return {to_unit(c[0]), to_unit(c[1]), to_unit(c[2]), to_unit(c[3])};
}

constexpr Color color_clamp01(const Color& c) { return {clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)}; }
constexpr Color color_scale(const Color& c) { return c * color_max; }
constexpr Color color_scale_clamp(const Color& c) { return color_scale(color_clamp01(c)); }
constexpr Color color_unscale(const Color& c) { return c * (1.0f / color_max); }

}  // namespace zephrel
