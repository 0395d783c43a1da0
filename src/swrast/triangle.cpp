// Triangles: culling, fog, the attributes' plane, and the plain fill.
//
// As on the chip, a pixel is covered when its centre has left < x <= right and top < y <= bottom.
#include "swrast/triangle.h"

#include "gl/facing.h"
#include "swrast/run.h"
#include "swrast/span.h"
#include "swrast/swrast.h"

namespace zephrel {

// The chip's own grid, so that the two agree on a pixel whose centre an edge only just misses. The grid is too coarse
// for the sub-pixel step by which a top-down drawable's vertices are raised, and that decides the ties: it is put back.
Corner snap_to_chip_grid(const GLContext* gc, const Vec4& window) {
  constexpr double steps = 256;
  const auto snap = [](float coordinate) { return floor_to_int(coordinate * steps + 0.5) / steps; };
  return {snap(window.x), snap(window.y) - (gc->window.y_inverted ? subpixel_step : 0)};
}

int first_beyond(double coordinate) { return floor_to_int(coordinate + 0.5); }

namespace {

struct Edge {
  Fixed x, step;  // half a pixel to the right, so that the whole part is the first column beyond the edge

  int column() const { return whole_part(x); }
  void advance() { x += step; }
};

// Two triangles must get the same answer for the edge that they share. On the x87, two inlined copies might not.
[[gnu::noinline]] Edge edge_step_setup(const Corner& from, const Corner& to, int row) {
  const double slope = (to.x - from.x) / (to.y - from.y);
  return {to_fixed(from.x + 0.5 + (row + 0.5 - from.y) * slope), to_fixed(slope)};
}

// It carries the attributes of each row's first pixel, which lies `stride` columns on from the last, or one more.
struct LeftEdge {
  Edge edge;
  int stride;
  Attributes values, step, carry_step;
};

void triangle_edge_setup(LeftEdge& left, const Triangle& triangle, const Corner& from, const Corner& to, int row) {
  left.edge = edge_step_setup(from, to, row);
  left.stride = whole_part(left.edge.step);
  left.values = triangle.at(left.edge.column() + 0.5, row + 0.5);
  left.step = triangle.d_dy + triangle.d_dx * left.stride;
  left.carry_step = left.step + triangle.d_dx;
}

void triangle_edge_walk(LeftEdge& left) {
  const int without_carry = left.edge.column() + left.stride;
  left.edge.advance();
  left.values = left.values + (left.edge.column() == without_carry ? left.step : left.carry_step);
}

void triangle_span_setup(GLContext* gc, LeftEdge& left, Edge& right, int first_row, int end_row) {
  for (int y = first_row; y < end_row; ++y) {
    draw_span(gc, left.edge.column(), right.column(), y, left.values);
    triangle_edge_walk(left);
    right.advance();
  }
}

void fill_triangle(GLContext* gc, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
  Triangle triangle;
  if (!triangle_plane_equation(gc, {&a, &b, &c}, snap_to_chip_grid, &triangle)) return;
  const Rect& bounds = gc->sw.bounds;
  const auto row_of = [&](const Corner& corner) { return std::clamp(first_beyond(corner.y), bounds.y0, bounds.y1); };
  const int top_row = row_of(triangle.top), middle_row = row_of(triangle.middle), end_row = row_of(triangle.bottom);
  if (top_row == end_row) return;
  set_span_steps(gc, triangle);

  LeftEdge left;
  Edge right;
  const auto begin_edge = [&](bool on_left, const Corner& from, const Corner& to, int row) {
    if (on_left) return triangle_edge_setup(left, triangle, from, to, row);
    right = edge_step_setup(from, to, row);
  };
  const auto fill_half = [&](const Corner& from, const Corner& to, int first, int end) {
    if (first == end) return;
    begin_edge(!triangle.long_edge_left, from, to, first);
    triangle_span_setup(gc, left, right, first, end);
  };
  begin_edge(triangle.long_edge_left, triangle.top, triangle.bottom, top_row);
  fill_half(triangle.top, triangle.middle, top_row, middle_row);
  fill_half(triangle.middle, triangle.bottom, middle_row, end_row);
}

void fill_triangle_fog_smooth(GLContext* gc, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
  gc->sw.wrapped_fill(gc, fogged(gc, a, a), fogged(gc, b, b), fogged(gc, c, c));
}

void fill_triangle_fog_flat(GLContext* gc, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
  const RasterVertex& colored = *gc->vb.provoking_vertex_record;
  gc->sw.wrapped_fill(gc, fogged(gc, a, colored), fogged(gc, b, colored), fogged(gc, c, colored));
}

// Primitive assembly has turned the faces that are not filled into lines and points before they could come here.
void render_triangle(GLContext* gc, RasterVertex* a, RasterVertex* b, RasterVertex* c) {
  if (!within_reach(*a) || !within_reach(*b) || !within_reach(*c)) return;
  if (is_culled(gc, face_of_area(gc, signed_area(*a, *b, *c)))) return;
  with_buffers(gc, [=] { gc->sw.fill(gc, *a, *b, *c); });
}

}  // namespace

bool triangle_plane_equation(GLContext* gc, const std::array<const RasterVertex*, 3>& vertices, SnapFn snap,
                             Triangle* triangle) {
  auto [top, middle, bottom] = vertices;
  if (middle->window.y < top->window.y) std::swap(top, middle);
  if (bottom->window.y < middle->window.y) std::swap(middle, bottom);
  if (middle->window.y < top->window.y) std::swap(top, middle);

  Triangle& t = *triangle;
  t.top = snap(gc, top->window), t.middle = snap(gc, middle->window), t.bottom = snap(gc, bottom->window);
  const Corner short_edge{t.middle.x - t.top.x, t.middle.y - t.top.y};
  const Corner long_edge{t.bottom.x - t.top.x, t.bottom.y - t.top.y};
  const double area = short_edge.x * long_edge.y - long_edge.x * short_edge.y;
  if (area == 0) return false;
  t.long_edge_left = area > 0;

  t.at_top = attributes_of(gc, *top);
  const double inverse_area = 1 / area;
  const Attributes to_middle = attributes_of(gc, *middle) - t.at_top, to_bottom = attributes_of(gc, *bottom) - t.at_top;
  t.d_dx = to_middle * (long_edge.y * inverse_area) - to_bottom * (short_edge.y * inverse_area);
  t.d_dy = to_bottom * (short_edge.x * inverse_area) - to_middle * (long_edge.x * inverse_area);
  return true;
}

void set_span_steps(GLContext* gc, const Triangle& triangle) {
  gc->sw.span.step = triangle.d_dx;
  gc->sw.span.texture_gradients = triangle.texture_gradients();
}

void pick_triangle_procs(GLContext* gc) {
  gc->procs.triangle = gc->render_mode == GL_FEEDBACK ? feedback_triangle : render_triangle;
  if (is_culled(gc, front_face) && is_culled(gc, back_face)) gc->procs.triangle = noop;

  SoftwareState& sw = gc->sw;
  sw.fill = gc->enables.has(Enable::polygon_smooth) ? fill_triangle_smooth : fill_triangle;
  if (gc->raster_flags.has(Raster::fog)) {
    const bool smooth = gc->raster_flags.has(Raster::smooth);
    sw.wrapped_fill = std::exchange(sw.fill, smooth ? fill_triangle_fog_smooth : fill_triangle_fog_flat);
  }
}

}  // namespace zephrel
