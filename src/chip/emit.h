// Turning the vertex buffer's triangles, points and lines into vertex packets. All of it needs the drawing lock.
#pragma once

#include "icd/options.h"
#include "pipeline/vertex_buffer.h"

namespace zephrel {

// The emitters made for a vertex format that is not projective.
RasterProcs find_vertex_emitters(VertexFormatBits format, DriverFlags processor);

// For projective texture coordinates.
void emit_vertices_full(GLContext* gc, TriangleOrder order, VertexIndex first, int count);
void emit_vertices_full_idx(GLContext* gc, TriangleOrder order, IndexList list, int count);

// The chip knows only triangles: a point is a square, and the attenuated one carries a whole texture.
void emit_point(GLContext* gc, VertexIndex vertex);
void emit_point_quad(GLContext* gc, VertexIndex vertex);

// An aliased line; a smooth one without depth or texture; a smooth one with everything.
void emit_wide_line(GLContext* gc, VertexIndex a, VertexIndex b);
void emit_line_quad(GLContext* gc, VertexIndex a, VertexIndex b);
void emit_wide_line2(GLContext* gc, VertexIndex a, VertexIndex b);

// These run VertexBuffer::saved_draw once for each visible rectangle of a partly covered window.
void draw_per_clip_rect(GLContext* gc, GLenum mode, VertexIndex first, int count);
void draw_per_clip_rect_idx(GLContext* gc, GLenum mode, IndexList list, int count);

}  // namespace zephrel
