// The life of a batch, as the pipeline's own entry points share it.
#pragma once

#include <array>

#include "gl/context.h"

namespace zephrel {

constexpr bool is_primitive_mode(GLenum mode) { return mode <= GL_POLYGON; }

constexpr PrimitiveClass class_of(GLenum mode) {
  if (mode == GL_POINTS) return PrimitiveClass::points;
  return mode < GL_TRIANGLES ? PrimitiveClass::lines : PrimitiveClass::polygons;
}

// Every edge of a strip or fan is a boundary, whatever the edge flags say.
constexpr bool has_edge_flags(GLenum mode) {
  constexpr uint32_t flagged = 1u << GL_TRIANGLES | 1u << GL_QUADS | 1u << GL_POLYGON;
  return flagged >> mode & 1;
}

// By mode.
inline constexpr std::array<uint8_t, GL_POLYGON + 1> minimum_vertices = {1, 2, 2, 2, 3, 3, 3, 4, 4, 3};

// Brings every derived state up to date for primitives of this mode.
void validate_for_primitive(GLContext* gc, GLenum mode);

// Makes the work arrays hold a batch of so many vertices. Out of memory leaves them as they were.
bool reserve_work_arrays(GLContext* gc, int count);

void install_immediate_arrays(GLContext* gc);

// Points the stages that have nothing to do at their sources, and the others at the work arrays.
void connect_stages(VertexBuffer& vb);

// Starts a batch over the sources that are installed.
inline void open_batch(GLContext* gc, GLenum mode, int count) {
  VertexBuffer& vb = gc->vb;
  if (vb.rechoose_flush) vb.pipeline.choose_flush(gc);
  vb.prim_mode = mode;
  vb.every_edge = !has_edge_flags(mode);
  vb.count = count;
  vb.lit_count = 0;
  vb.part = {};
  vb.line_continues = false;
  gc->begin_state = BeginState::inside;
}

inline void close_batch(GLContext* gc) {
  gc->vb.count = gc->vb.lit_count = batch_size;
  gc->begin_state = gc->dirty.any() ? BeginState::needs_validation : BeginState::outside;
}

// What the batch itself decides of its vertex format.
struct BatchTraits {
  bool one_color = false;  // every vertex has the current colour
  bool projective = false;
  bool texcoords2 = false;
};

inline void set_batch_traits(GLContext* gc, BatchTraits traits) {
  VertexBuffer& vb = gc->vb;
  VertexFormatBits format = vb.format_bits;
  format.set(VertexFormat::constant_color, traits.one_color && !vb.work_bits.has(FlushWork::lighting));
  format.set(VertexFormat::projective_batch, traits.projective && format.has(VertexFormat::texcoords));
  format.set(VertexFormat::texcoords2, traits.texcoords2);
  vb.format_changed |= format != vb.format_bits;
  vb.format_bits = format;
  vb.constant_color = gc->current.packed_color;
  vb.constant_secondary = 0;
}

// Draws a full batch and begins the next with the vertices that the primitive continues from. False between
// primitives, where a vertex has no place.
bool vertex_buffer_wrap(GLContext* gc);

void select_vertex_latch(GLContext* gc);
REGISTER_ARGUMENTS void latch_normal_colour_edge_texcoord_fog(GLContext* gc, size_t vertex);

}  // namespace zephrel
