// From vertices that need no clipping to whoever draws them: the chip, the software rasteriser, or the feedback and
// selection writers.
#pragma once

#include "base/scoped_value.h"
#include "gl/context.h"

namespace zephrel {

// Chooses VertexBuffer::draw.
void choose_render_mode_functions(GLContext* gc);
// Chooses the raster procedures, by the vertex format.
void choose_raster_functions(GLContext* gc);

// For polygons that need a look at each: unfilled, offset, lit on both sides, or not drawn by the chip.
void render_batch_general(GLContext* gc, GLenum mode, VertexIndex first, int count);
void render_indexed_general(GLContext* gc, GLenum mode, IndexList list, int count);

void select_batch(GLContext* gc, GLenum mode, VertexIndex first, int count);
void select_indexed(GLContext* gc, GLenum mode, IndexList list, int count);

void render_points_or_lines(GLContext* gc, GLenum mode, VertexIndex first, int count);
void render_points_or_lines(GLContext* gc, GLenum mode, IndexList list, int count);

// A GL_LINE_STRIP in as few segments as show the same.
void render_line_strip_merged(GLContext* gc, VertexIndex first, int count);

// These hand RasterVertex records to ContextProcedures. The triangles are one polygon, its provoking vertex first.
void sw_triangles(GLContext* gc, TriangleOrder order, VertexIndex first, int count);
void sw_triangles_indexed(GLContext* gc, TriangleOrder order, IndexList list, int count);
void sw_line(GLContext* gc, VertexIndex a, VertexIndex b);
void sw_point(GLContext* gc, VertexIndex a);
void sw_round_point(GLContext* gc, VertexIndex a);
void make_feedback_vertex(const GLContext* gc, RasterVertex* record, size_t vertex);
// With the texture coordinates as they are, q included, and w the vertex's own.
void make_raster_vertex(const GLContext* gc, RasterVertex* record, size_t vertex);

inline bool offset_enabled(const GLContext* gc, GLenum mode) {
  if (mode == GL_FILL) return gc->enables.has(Enable::offset_fill);
  return gc->enables.has(mode == GL_LINE ? Enable::offset_line : Enable::offset_point);
}

// While it lives, every vertex is drawn in the colours of one.
class [[nodiscard]] FlatColors {
 public:
  FlatColors(VertexBuffer& vb, size_t provoking) : format_(vb.format_bits, vb.format_bits) {
    if (vb.format_bits.has(VertexFormat::constant_color)) return;
    vb.format_bits |= VertexFormat::constant_color;
    vb.constant_color = vb.front_colors[provoking];
    if (vb.render_flags.has(Render::separate_specular))
      vb.constant_secondary = vb.front_secondary[provoking] & rgb_bits;
  }

 private:
  ScopedValue<VertexFormatBits> format_;
};

}  // namespace zephrel
