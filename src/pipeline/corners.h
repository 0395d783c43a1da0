// Which way a polygon of the vertex buffer faces.
#pragma once

#include "base/math.h"
#include "gl/facing.h"

namespace zephrel {

// Three window positions that stand for a polygon.
struct Corners {
  const Vec4 *a, *b, *c;

  // Twice the area; positive when they run clockwise in a window whose y grows downward.
  float area() const { return (a->y - b->y) * (c->x - b->x) - (c->y - b->y) * (a->x - b->x); }
};

// A doubled area, in pixels, whose sign no rounding can have changed.
inline constexpr float sure_area = 4;

// The first three corners, unless they lie nearly in a line or, after clipping, coincide: then the first triangle of
// the fan that has a sure area, or else the largest.
template <class Vertices>
Corners telling_corners(const VertexBuffer& vb, Vertices vertices, int count) {
  auto at = [&](int i) { return &vb.window_positions[vertex_at(vertices, i)]; };
  Corners best{at(0), at(1), at(2)};
  for (int i = 3; i < count && math::abs(best.area()) < sure_area; ++i) {
    const Corners next{at(0), at(i - 1), at(i)};
    if (math::abs(next.area()) > math::abs(best.area())) best = next;
  }
  return best;
}

// One without area counts as counter-clockwise.
inline Face face_of(const GLContext* gc, float area) {
  const bool clockwise = gc->window.y_inverted ? area > 0 : area < 0;
  return clockwise == (gc->polygon.front_face == GL_CW) ? front_face : back_face;
}

}  // namespace zephrel
