// Which planes a vertex lies strictly outside of, and where one that lies outside of none appears in the window.
#pragma once

#include <bit>
#include <cstdint>

#include "base/math.h"
#include "gl/context.h"

namespace zephrel {

using ClipCode = uint32_t;

inline constexpr ClipCode clip_x_max = 0x1, clip_x_min = 0x2, clip_y_max = 0x4, clip_y_min = 0x8;
inline constexpr ClipCode clip_z_min = 0x10, clip_z_max = 0x20;
inline constexpr ClipCode clip_user0 = 0x40;

constexpr ClipCode clip_user(int plane) { return clip_user0 << plane; }

// A vertex that lies inside every plane but has no window position: its w is 0, too small for a finite
// reciprocal, or infinite. A primitive with such a vertex, or with one that is not a finite point, is not drawn.
inline constexpr ClipCode clip_unusable = 0x80000000;

// The summary of vertices that all lie outside one plane. Any other is the OR of their codes.
inline constexpr ClipCode all_outside = ~0u;

struct ClipSummary {
  ClipCode common = all_outside;
  ClipCode any = 0;

  constexpr void add(ClipCode code) { common &= code, any |= code; }
  constexpr ClipCode result() const { return common ? all_outside : any; }
};

// The summary of a batch whose OR is known. The first vertex that lies inside settles the rest.
inline ClipCode summarize(const ClipCode* codes, size_t count, ClipCode any) {
  ClipSummary summary{.any = any};
  for (size_t i = 0; i < count && summary.common; ++i) summary.common &= codes[i];
  return summary.result();
}

// Every form of the transform puts a coordinate that is not a number outside a plane.
constexpr ClipCode frustum_code(const Vec4& p) {
  return (p.x <= p.w ? 0 : clip_x_max) | (-p.w <= p.x ? 0 : clip_x_min) | (p.y <= p.w ? 0 : clip_y_max) |
         (-p.w <= p.y ? 0 : clip_y_min) | (p.z <= p.w ? 0 : clip_z_max) | (-p.w <= p.z ? 0 : clip_z_min);
}

// The patterns of the positive floats whose reciprocal is a finite float in every form: FLT_MIN to FLT_MAX.
constexpr bool has_reciprocal(uint32_t w_bits) { return w_bits - 0x00800000u <= 0x7F7FFFFFu - 0x00800000u; }

// Applied by every form to the frustum code of a vertex, before anything reads it.
constexpr ClipCode usable_code(ClipCode frustum, uint32_t w_bits) {
  return frustum || has_reciprocal(w_bits) ? frustum : clip_unusable;
}

constexpr ClipCode vertex_code(const Vec4& p) { return usable_code(frustum_code(p), std::bit_cast<uint32_t>(p.w)); }

constexpr bool is_finite(const Vec4& p) {
  return math::is_finite(p.x) && math::is_finite(p.y) && math::is_finite(p.z) && math::is_finite(p.w);
}

// What the clipper can cut.
constexpr bool is_clippable(ClipCode code, const Vec4& p) { return !(code & clip_unusable) && is_finite(p); }

inline ClipCode user_plane_code(const GLContext* gc, const Vec4& eye) {
  ClipCode code = 0;
  for (int plane = 0; gc->enables.clip_planes >> plane; ++plane) {
    if ((gc->enables.clip_planes >> plane & 1) && dot(gc->transform.clip_planes[plane], eye) < 0) {
      code |= clip_user(plane);
    }
  }
  return code;
}

// The viewport is a ViewportTransform, or a copy of its fields. The division comes first, as in the vector forms: a
// coordinate within w of a large w could overflow once scaled.
template <class Viewport>
inline Vec4 window_position(const Viewport& viewport, const Vec4& p) {
  const float reciprocal = 1 / p.w;
  return {viewport.scale_x * (p.x * reciprocal) + viewport.offset_x,
          viewport.scale_y * (p.y * reciprocal) + viewport.offset_y,
          viewport.scale_z * (p.z * reciprocal) + viewport.offset_z, reciprocal};
}

}  // namespace zephrel
