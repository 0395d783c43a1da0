// Drawing polygon by polygon: facing, culling, two-sided colours, polygon offset and polygon modes.
#include <cfloat>

#include "base/rounding.h"
#include "chip/chip.h"
#include "pipeline/batch.h"
#include "pipeline/corners.h"
#include "pipeline/decompose.h"
#include "pipeline/render.h"

namespace zephrel {
namespace {

// Below this doubled area a polygon's depth slope means nothing.
constexpr float degenerate_area = 0.001f;

// The greatest window depth among the vertices, never below 0. A depth that is not a number loses
// the comparison and is passed over.
template <class Vertices>
float deepest_depth(const VertexBuffer& vb, Vertices vertices, int count) {
  float deepest = 0;
  for (int i = 0; i < count; ++i) deepest = std::max(deepest, vb.window_positions[vertex_at(vertices, i)].z);
  return deepest;
}

// The cross product of two edges is normal to the polygon's plane: its x and y over z give the
// change of depth per pixel, and z is twice the area. With corners (0, 0, 0), (10, 0, 5) and (0,
// 10, 0) the normal is (-50, 0, 100) and the slope 0.5, so a factor of 2 without units returns 1.
template <class Vertices>
float polygon_offset(const GLContext* gc, const Corners& corners, Vertices vertices, int count) {
  const Vec3 normal = cross((*corners.b - *corners.a).xyz(), (*corners.c - *corners.a).xyz());
  if (math::abs(normal.z) < degenerate_area) return 0;
  const float slope = std::max(math::abs(normal.x), math::abs(normal.y)) / math::abs(normal.z);
  const float units = gc->polygon.offset_units;
  const float unit = units != 0 ? resolvable_depth_step(&gc->buffers.depth, deepest_depth(gc->vb, vertices, count)) : 0;
  return gc->polygon.offset_factor * slope + units * unit;
}

// Moves a polygon's vertices in depth while it lives. Its neighbours share them, and a list may name one twice.
template <class Vertices>
class [[nodiscard]] DepthOffset {
 public:
  DepthOffset(const VertexBuffer& vb, Vertices vertices, int count, float offset)
      : vb_(vb), vertices_(vertices), count_(offset < 0 || offset > 0 ? count : 0) {  // not for a NaN
    // Depths are clamped to the range, but the chip takes none that is not a finite number.
    offset = clamp_to(offset, -FLT_MAX, FLT_MAX);
    // All depths are saved before the first is moved. In a single pass, a vertex named twice at
    // depth 0.5 with an offset of 0.25 would save 0.75 the second time and never get back to 0.5.
    for_each([](float& z, float& saved) { saved = z; });
    for_each([offset](float& z, float& saved) { z = saved + offset; });
  }
  ~DepthOffset() {
    for_each([](float& z, float& saved) { z = saved; });
  }
  DepthOffset(const DepthOffset&) = delete;
  DepthOffset& operator=(const DepthOffset&) = delete;

 private:
  // Saved depths are indexed by vertex number, not by place in the list, so two of these objects
  // must not be moving the same vertex at once.
  template <class Action>
  void for_each(Action action) const {
    for (int i = 0; i < count_; ++i) {
      const size_t vertex = vertex_at(vertices_, i);
      action(vb_.window_positions[vertex].z, vb_.work.depths[vertex]);
    }
  }

  const VertexBuffer& vb_;
  Vertices vertices_;
  int count_;
};

// Edge i runs from vertex i to the next, and the last back to vertex 0: in a triangle 0-1, 1-2,
// 2-0. The flag of the starting vertex decides whether the edge, or in point mode the vertex
// itself, is drawn.
template <class Vertices>
void draw_in_mode(GLContext* gc, GLenum mode, const RasterProcs& raster, TriangleOrder order, Vertices vertices,
                  int count) {
  if (mode == GL_FILL) return raster(gc, order, vertices, count);
  const VertexBuffer& vb = gc->vb;
  for (int i = 0; i < count; ++i) {
    const auto vertex = VertexIndex(vertex_at(vertices, i));
    if (!vb.every_edge && !vb.edge_flags[vertex]) continue;
    if (mode == GL_POINT) {
      vb.point_proc(gc, vertex);
    } else {
      vb.line_proc(gc, vertex, VertexIndex(vertex_at(vertices, i + 1 < count ? i + 1 : 0)));
    }
  }
}

// A long or clipped polygon comes in pieces. One whose corners lie along a side faces as those before it did.
float telling_area(VertexBuffer& vb, const Corners& corners) {
  const float area = corners.area();
  if (vb.prim_mode != GL_POLYGON) return area;
  // A piece replaces the kept area if it is at least as large or reaches sure_area; a thinner one
  // takes the kept sign. After -40, a piece of 0.01 still answers -40, given a sure_area above
  // 0.01.
  if (math::abs(area) >= std::min(math::abs(vb.part.polygon_area), sure_area)) vb.part.polygon_area = area;
  return vb.part.polygon_area;
}

// The provoking vertex comes first.
template <class Vertices>
void render_faced_polygon(GLContext* gc, TriangleOrder order, Vertices vertices, int count) {
  VertexBuffer& vb = gc->vb;
  const Corners corners = telling_corners(vb, vertices, count);

  // Otherwise both faces look alike, and whoever fills the triangles culls them.
  Face face = front_face;
  if (vb.render_flags.any(Render::unfilled | Render::two_sided)) {
    face = face_of(gc, telling_area(vb, corners));
    if (is_culled(gc, face)) return;
  }

  const bool back_lit = face == back_face && vb.render_flags.has(Render::two_sided);
  // Swapping the array pointers lets code that reads the front colours find the back ones. It has
  // to precede FlatColors, which copies its one colour out of front_colors.
  const ScopedValue colors{vb.front_colors, back_lit ? vb.back_colors : vb.front_colors};
  const ScopedValue secondary{vb.front_secondary, back_lit ? vb.back_secondary : vb.front_secondary};

  const GLenum mode = polygon_mode(gc, face);
  // The offset is computed before any depth moves, and the moved depths last until the drawing
  // below returns.
  const DepthOffset offset{vb, vertices, count,
                           offset_enabled(gc, mode) ? polygon_offset(gc, corners, vertices, count) : 0};

  if (!vb.render_flags.has(Render::flat)) return draw_in_mode(gc, mode, vb.raster_procs, order, vertices, count);
  const FlatColors flat{vb, vertex_at(vertices, 0)};
  draw_in_mode(gc, mode, vb.constant_raster_procs, order, vertices, count);
}

void render_faced_triangle(GLContext* gc, VertexIndex a, VertexIndex b, VertexIndex c) {
  const VertexIndex corners[] = {a, b, c};
  gc->vb.line_continues = false;
  render_faced_polygon<IndexList>(gc, TriangleOrder::separate, corners, 3);
}

void render_faced_quad(GLContext* gc, VertexIndex a, VertexIndex b, VertexIndex c, VertexIndex d) {
  const VertexIndex corners[] = {a, b, c, d};
  gc->vb.line_continues = false;
  render_faced_polygon<IndexList>(gc, TriangleOrder::fan, corners, 4);
}

template <class Vertices>
void render_general(GLContext* gc, GLenum mode, Vertices vertices, int count) {
  if (class_of(mode) != PrimitiveClass::polygons) return render_points_or_lines(gc, mode, vertices, count);
  if (mode == GL_POLYGON) {
    // A resumed part is more of the same polygon, so its outline carries on; a new polygon starts
    // afresh, as separate triangles and quads do.
    if (!gc->vb.part.resumed) gc->vb.line_continues = false;
    return render_faced_polygon(gc, TriangleOrder::fan, vertices, count);
  }
  // Corners are rotated, not swapped: (0, 1, 2) goes on as (2, 0, 1), which brings the provoking
  // vertex to the front and keeps the winding that decides the facing.
  for_each_face(
      mode, vertices, count, [gc](auto a, auto b, auto c) { render_faced_triangle(gc, c, a, b); },
      [gc](auto a, auto b, auto c, auto d) { render_faced_quad(gc, d, a, b, c); });
}

}  // namespace

void render_batch_general(GLContext* gc, GLenum mode, VertexIndex first, int count) {
  render_general(gc, mode, first, count);
}

void render_indexed_general(GLContext* gc, GLenum mode, IndexList list, int count) {
  render_general(gc, mode, list, count);
}

}  // namespace zephrel
