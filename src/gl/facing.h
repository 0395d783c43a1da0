// Which way a triangle faces, for whoever receives it as RasterVertex records.
#pragma once

#include "gl/context.h"

namespace zephrel {

// Twice the area; positive when the vertices run counter-clockwise with y growing upward.
inline float signed_area(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
  return (a.window.x - c.window.x) * (b.window.y - c.window.y) - (a.window.y - c.window.y) * (b.window.x - c.window.x);
}

inline Face face_of_area(const GLContext* gc, float area) {
  const bool counter_clockwise = (area < 0) == gc->window.y_inverted;
  return counter_clockwise == (gc->polygon.front_face == GL_CCW) ? front_face : back_face;
}

inline bool is_culled(const GLContext* gc, Face face) {
  return gc->enables.has(Enable::cull_face) && gc->polygon.cull_face != (face == front_face ? GL_BACK : GL_FRONT);
}

inline GLenum polygon_mode(const GLContext* gc, Face face) {
  return face == front_face ? gc->polygon.front_mode : gc->polygon.back_mode;
}

}  // namespace zephrel
