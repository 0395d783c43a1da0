// The choice of the drawing procedures, and those that hand whole runs to the chip.
#include "pipeline/render.h"

#include "chip/emit.h"
#include "pipeline/decompose.h"

namespace zephrel {
namespace {

// Chooses the procedures that draw a batch and supplies those that pass whole runs to the chip.
// State validation fills in the function pointers of the vertex buffer: draw takes a mode and a
// run, splits it into points, lines or triangle orders, and calls on through point_proc,
// line_proc, line_strip or raster_procs. Each path exists for consecutive vertices and for an
// index list.
template <class Vertices>
void render_each_point_or_line(GLContext* gc, GLenum mode, Vertices vertices, int count) {
  VertexBuffer& vb = gc->vb;
  if (mode == GL_POINTS) {
    for (int i = 0; i < count; ++i) vb.point_proc(gc, VertexIndex(vertex_at(vertices, i)));
    return;
  }
  for_each_line(
      mode, vertices, count, vb.part, [&] { vb.line_continues = false; },
      [&](VertexIndex a, VertexIndex b) { vb.line_proc(gc, a, b); });
}

// The chip shades a flat triangle in its last vertex's colour, which is wrong for quads and polygons.
template <bool Flat, class Vertices>
void render_shape(GLContext* gc, TriangleOrder order, Vertices vertices, int count, int provoking) {
  VertexBuffer& vb = gc->vb;
  // The flat colours stay in scope across the draw, and the constant-colour emitters are used with
  // them.
  if constexpr (Flat) {
    const FlatColors flat{vb, vertex_at(vertices, provoking)};
    vb.constant_raster_procs(gc, order, vertices, count);
  } else {
    vb.raster_procs(gc, order, vertices, count);
  }
}

// The provoking vertex is counted within each shape: 2 for a triangle, 3 for a quad, 0 for a
// polygon. Strips and fans of triangles go out whole even when flat, as the chip's last-vertex
// rule suits them.
template <bool Flat, class Vertices>
void render_on_chip(GLContext* gc, GLenum mode, Vertices vertices, int count) {
  const VertexBuffer& vb = gc->vb;
  switch (mode) {
    case GL_TRIANGLES:
      // Only flat indexed triangles go out one at a time. Otherwise the run is cut to whole
      // triangles, so 8 vertices draw 6.
      if (!Flat || std::is_same_v<Vertices, VertexIndex>) {
        return vb.raster_procs(gc, TriangleOrder::separate, vertices, count - count % 3);
      }
      for (int i = 0; i + 3 <= count; i += 3) render_shape<Flat>(gc, TriangleOrder::separate, vertices + i, 3, 2);
      return;
    case GL_TRIANGLE_STRIP: return vb.raster_procs(gc, TriangleOrder::strip, vertices, count);
    case GL_TRIANGLE_FAN: return vb.raster_procs(gc, TriangleOrder::fan, vertices, count);
    case GL_QUADS:
      // As a fan, a quad's first triangle ends in vertex 2, not in the provoking vertex 3, so flat
      // shading needs the constant colour.
      for (int i = 0; i + 4 <= count; i += 4) render_shape<Flat>(gc, TriangleOrder::fan, vertices + i, 4, 3);
      return;
    case GL_QUAD_STRIP:
      // Neighbouring quads share two vertices, hence the step of 2: 7 vertices give quads at 0 and
      // 2, and the last vertex is left out.
      for (int i = 0; i + 4 <= count; i += 2) render_shape<Flat>(gc, TriangleOrder::strip, vertices + i, 4, 3);
      return;
    case GL_POLYGON: return render_shape<Flat>(gc, TriangleOrder::fan, vertices, count, 0);
    default: return render_points_or_lines(gc, mode, vertices, count);
  }
}

constexpr auto render_batch_plain = render_on_chip<false, VertexIndex>;
constexpr auto render_indexed_plain = render_on_chip<false, IndexList>;
constexpr auto render_batch_flat = render_on_chip<true, VertexIndex>;
constexpr auto render_indexed_flat = render_on_chip<true, IndexList>;

void render_line_strip_whole(GLContext* gc, VertexIndex first, int count) {
  render_each_point_or_line(gc, GL_LINE_STRIP, first, count);
}

// The order of the tests matters: selection wins over everything, and the general path wins over
// flat shading.
DrawProcs draw_procs_for_state(const GLContext* gc) {
  const RenderFlags flags = gc->vb.render_flags;
  if (gc->render_mode == GL_SELECT) return {select_batch, select_indexed};
  if (gc->device.software_path || flags.any(Render::unfilled | Render::offset | Render::two_sided)) {
    return {render_batch_general, render_indexed_general};
  }
  if (flags.has(Render::flat)) return {render_batch_flat, render_indexed_flat};
  return {render_batch_plain, render_indexed_plain};
}

}  // namespace

void render_points_or_lines(GLContext* gc, GLenum mode, VertexIndex first, int count) {
  if (mode == GL_LINE_STRIP) return gc->vb.line_strip(gc, first, count);
  render_each_point_or_line(gc, mode, first, count);
}

// An indexed strip does not go through line_strip, so its segments are not merged.
void render_points_or_lines(GLContext* gc, GLenum mode, IndexList list, int count) {
  render_each_point_or_line(gc, mode, list, count);
}

void choose_render_mode_functions(GLContext* gc) {
  VertexBuffer& vb = gc->vb;
  vb.draw = draw_procs_for_state(gc);
  // Feedback reports every vertex. A stipple runs on from segment to segment by their pixels, which merging changes,
  // and differently where a batch ends.
  const bool merged = gc->render_mode != GL_FEEDBACK && !gc->enables.has(Enable::line_stipple);
  vb.line_strip = merged ? render_line_strip_merged : render_line_strip_whole;
  if (gc->render_mode == GL_RENDER && gc->device.per_clip_rect && !gc->device.software_path) {
    // Saved before being replaced, so the procedure chosen for the state is still at hand once
    // draw points to the clip-rectangle version.
    vb.saved_draw = vb.draw;
    vb.draw = {draw_per_clip_rect, draw_per_clip_rect_idx};
  }
}

void choose_raster_functions(GLContext* gc) {
  VertexBuffer& vb = gc->vb;
  if (gc->device.software_path) {
    vb.raster_procs = vb.constant_raster_procs = {sw_triangles, sw_triangles_indexed};
  } else if (vb.projective()) {
    // Projective batches use the same emitters for both sets, so here the constant-colour choice
    // makes no difference.
    vb.raster_procs = vb.constant_raster_procs = {emit_vertices_full, emit_vertices_full_idx};
  } else {
    vb.raster_procs = find_vertex_emitters(vb.format_bits, gc->device.flags);
    vb.constant_raster_procs = find_vertex_emitters(vb.format_bits | VertexFormat::constant_color, gc->device.flags);
  }
}

}  // namespace zephrel
