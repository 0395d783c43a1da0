// The stages of a flush, in the order in which a batch meets them.
#pragma once

#include "pipeline/vertex_buffer.h"

namespace zephrel {

inline constexpr FlushWorkBits lighting_loop_work =
    FlushWork::lighting | FlushWork::eye_positions | FlushWork::eye_normals;
inline constexpr FlushWorkBits texcoord_work = FlushWork::texgen | FlushWork::texture_matrix;

// The members of a PipelineProcTable.
void choose_flush_routine(GLContext* gc);
void flush_vertices(GLContext* gc);
// Everything but the drawing; false when the whole batch lies outside one plane.
bool process_vertices(GLContext* gc);
// The indices are 32-bit words at any address.
void draw_indexed_uncached(GLContext* gc, GLenum mode, int count, const void* indices);
// Brings the locked range up to date; false when the cache cannot give the picture of an ordinary draw.
bool process_vertex_arrays(GLContext* gc);
void draw_indexed_cached(GLContext* gc, GLenum mode, int count, IndexList indices);

// Each runs only as far as the work bits ask.
void light_batch(GLContext* gc);
void transform_batch(GLContext* gc);
void compute_fog(GLContext* gc);
void compute_texcoords(GLContext* gc);

void clip_and_draw_primitive(GLContext* gc);

}  // namespace zephrel
