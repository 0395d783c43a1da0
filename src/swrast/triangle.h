// What the plain and the smooth fill of a triangle share.
#pragma once

#include "swrast/primitive.h"

namespace zephrel {

struct Corner {
  double x, y;  // in window coordinates
};

// A triangle's corners by rising y, and the plane of its attributes.
struct Triangle {
  Corner top, middle, bottom;
  bool long_edge_left;  // the one from top to bottom
  Attributes at_top, d_dx, d_dy;

  Attributes at(double x, double y) const { return at_top + d_dx * (x - top.x) + d_dy * (y - top.y); }
  TextureGradients texture_gradients() const { return {texture_point(d_dx), texture_point(d_dy)}; }
};

using SnapFn = Corner (*)(const GLContext* gc, const Vec4& window);
Corner snap_to_chip_grid(const GLContext* gc, const Vec4& window);

// The first row or column whose centre lies beyond the coordinate.
int first_beyond(double coordinate);

// Moves the vertices onto a grid with `snap`. False when no area is left.
bool triangle_plane_equation(GLContext* gc, const std::array<const RasterVertex*, 3>& vertices, SnapFn snap,
                             Triangle* triangle);

// Gives the span pipeline the plane's steps, for rows that follow.
void set_span_steps(GLContext* gc, const Triangle& triangle);

void fill_triangle_smooth(GLContext* gc, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);

}  // namespace zephrel
