// Which planes a vertex lies strictly outside of, and where one that lies outside of none appears in the window.
#pragma once

#include <cstdint>

#include "gl/context.h"

namespace zephrel {

using ClipCode = uint32_t;

inline constexpr ClipCode clip_x_max = 0x1, clip_x_min = 0x2, clip_y_max = 0x4, clip_y_min = 0x8;
inline constexpr ClipCode clip_z_min = 0x10, clip_z_max = 0x20;
inline constexpr ClipCode clip_user0 = 0x40;

constexpr ClipCode clip_user(int plane) { return clip_user0 << plane; }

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

constexpr ClipCode frustum_code(const Vec4& p) {
  return (p.x > p.w ? clip_x_max : 0) | (p.x < -p.w ? clip_x_min : 0) | (p.y > p.w ? clip_y_max : 0) |
         (p.y < -p.w ? clip_y_min : 0) | (p.z > p.w ? clip_z_max : 0) | (p.z < -p.w ? clip_z_min : 0);
}

inline ClipCode user_plane_code(const GLContext* gc, const Vec4& eye) {
  ClipCode code = 0;
  for (int plane = 0; gc->enables.clip_planes >> plane; ++plane) {
    if ((gc->enables.clip_planes >> plane & 1) && dot(gc->transform.clip_planes[plane], eye) < 0) {
      code |= clip_user(plane);
    }
  }
  return code;
}

// The viewport is a ViewportTransform, or a copy of its fields.
template <class Viewport>
inline Vec4 window_position(const Viewport& viewport, const Vec4& p) {
  const float reciprocal = 1 / p.w;
  return {viewport.scale_x * p.x * reciprocal + viewport.offset_x,
          viewport.scale_y * p.y * reciprocal + viewport.offset_y,
          viewport.scale_z * p.z * reciprocal + viewport.offset_z, reciprocal};
}

}  // namespace zephrel
