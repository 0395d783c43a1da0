// The full vertex records that the software rasteriser and the feedback writers take.
#include <utility>

#include "base/rounding.h"
#include "pipeline/render.h"
#include "pipeline/round_points.h"
#include "swrast/swrast.h"

namespace zephrel {
namespace {

// Gathers a vertex's scattered arrays into one RasterVertex and hands such records to the
// procedures in gc->procs. Triangles, lines and points take texture coordinates already divided by
// q, while round points take them undivided. The records live on the stack, so
// provoking_vertex_record points at one just for the duration of the calls.
void feedback_vertex_colors(const VertexBuffer& vb, RasterVertex* record, size_t vertex) {
  record->color = unpack_color(vb.color_of(vertex));
  record->secondary =
      vb.format_bits.has(VertexFormat::separate_specular) ? unpack_color(vb.secondary_of(vertex)) : Color{};
}

template <class Vertices>
void draw_fan(GLContext* gc, Vertices vertices, int count) {
  // Three records serve a fan of any length, since the hub stays and the other two take turns.
  // Vertices 0 to 3 give (0, 1, 2) and (0, 2, 3). The first two vertices are read before the loop,
  // so count must be at least 2.
  RasterVertex hub, first, second;
  RasterVertex *previous = &first, *next = &second;
  make_feedback_vertex(gc, &hub, vertex_at(vertices, 0));
  make_feedback_vertex(gc, previous, vertex_at(vertices, 1));
  const ScopedValue provoking{gc->vb.provoking_vertex_record, &hub};
  for (int i = 2; i < count; ++i) {
    make_feedback_vertex(gc, next, vertex_at(vertices, i));
    gc->procs.triangle(gc, &hub, previous, next);
    // The newest vertex becomes the previous one by exchanging pointers, without being built or
    // copied again.
    std::swap(previous, next);
  }
}

}  // namespace

void make_raster_vertex(const GLContext* gc, RasterVertex* record, size_t vertex) {
  const VertexBuffer& vb = gc->vb;
  record->window = vb.window_positions[vertex];
  record->window.x += vb.window_bias.x;
  record->window.y += vb.window_bias.y;
  record->clip_w = vb.clip_positions[vertex].w;
  // Fog shares a word with the secondary colour. It is read from the vertex's own entry because
  // the constant secondary of a flat polygon keeps just the colour bits.
  record->fog = vb.format_bits.has(VertexFormat::fog) ? ubyte_to_float[vb.front_secondary[vertex] >> fog_shift] : 1;
  record->texcoord = vb.format_bits.has(VertexFormat::texcoords) ? vb.texcoord_of(vertex) : gc->current.texcoord;
  feedback_vertex_colors(vb, record, vertex);
}

void make_feedback_vertex(const GLContext* gc, RasterVertex* record, size_t vertex) {
  make_raster_vertex(gc, record, vertex);
  if (gc->vb.projective()) divide_by_q(record->texcoord, record->window.w);
}

// The order can be ignored: a separate triangle is a fan of three vertices.
void sw_triangles(GLContext* gc, TriangleOrder, VertexIndex first, int count) { draw_fan(gc, first, count); }
void sw_triangles_indexed(GLContext* gc, TriangleOrder, IndexList list, int count) { draw_fan(gc, list, count); }

void sw_line(GLContext* gc, VertexIndex a, VertexIndex b) {
  RasterVertex from, to;
  make_feedback_vertex(gc, &from, a);
  make_feedback_vertex(gc, &to, b);
  // A line takes its flat colour from its second vertex.
  const ScopedValue provoking{gc->vb.provoking_vertex_record, &to};
  gc->procs.line(gc, &from, &to);
}

// The texture lies across the square whatever the vertex's coordinates, and its distance from the eye sizes it.
void sw_round_point(GLContext* gc, VertexIndex a) {
  RasterVertex point;
  make_raster_vertex(gc, &point, a);
  const bool smooth = gc->enables.has(Enable::point_smooth);
  render_round_point(gc, point, attenuated_point_size(gc->point, smooth, gc->vb.eye_positions[a]));
}

void sw_point(GLContext* gc, VertexIndex a) {
  RasterVertex point;
  make_feedback_vertex(gc, &point, a);
  const ScopedValue provoking{gc->vb.provoking_vertex_record, &point};
  gc->procs.point(gc, &point);
}

}  // namespace zephrel
