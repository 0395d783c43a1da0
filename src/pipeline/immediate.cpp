// glVertex, and the commands that set the current attributes other than the colour. These are the driver's hottest
// entries: none tests any state.
#include "gl/entry_points.h"
#include "pipeline/attribute_forms.h"
#include "pipeline/batch.h"

namespace zephrel {
namespace {

// Needs a free slot, which the callers make sure of. The latch copies the current attributes into
// the slot the position went to, so attributes set before glVertex belong to this vertex and later
// ones to the next. With a count of 5, slot 5 is filled and the count becomes 6.
template <class... T>
[[gnu::always_inline]] inline void append_vertex(GLContext* gc, T... coordinates) {
  VertexBuffer& vb = gc->vb;
  const size_t slot = static_cast<unsigned>(vb.count++);
  vb.batch_format |= position_format(component_count<T...>);
  store_coordinates(vb.imm_positions[slot], coordinates...);
  vb.latch(gc, slot);
}

// Apart, so that the common case needs no stack frame.
template <class... T>
[[gnu::noinline, gnu::cold]] void append_to_next_batch(GLContext* gc, T... coordinates) {
  // When the wrap fails the vertex is dropped. The append does not test the count again, so a
  // successful wrap has to leave room.
  if (vertex_buffer_wrap(gc)) append_vertex(gc, coordinates...);
}

template <class... T>
[[gnu::always_inline]] inline void add_vertex(T... coordinates) {
  GLContext* gc = current_context();
  // The test precedes the append, so a buffer that has just become full is wrapped only when a
  // further vertex arrives.
  if (gc->vb.count == batch_size) return append_to_next_batch(gc, coordinates...);
  append_vertex(gc, coordinates...);
}

template <class... T>
inline void set_texcoord(T... coordinates) {
  GLContext* gc = current_context();
  store_coordinates(gc->current.texcoord, coordinates...);
  gc->vb.touched_bits |= Touched::texcoord;
  // The bit records the form of the call and not the value: glTexCoord4f sets it even with a last
  // component of 1. Later calls with fewer components leave it set.
  if (component_count<T...> == 4) gc->vb.batch_format |= BatchFormat::texcoord4;
}

template <class T>
inline void set_normal(T x, T y, T z) {
  GLContext* gc = current_context();
  gc->current.normal = make_normal(x, y, z);
  gc->vb.touched_bits |= Touched::normal;
}

// The index has no touched bit of its own and reports itself as a colour.
template <class T>
inline void set_index(T index) {
  GLContext* gc = current_context();
  gc->current.index = float(index);
  gc->vb.touched_bits |= Touched::color;
}

template <class T>
inline void set_fog_coord(T coord) {
  GLContext* gc = current_context();
  gc->current.fog_coord = float(coord);
  gc->vb.touched_bits |= Touched::fog_coord;
}

// Unlike the other setters this leaves no touched bit; the flag reaches the vertices only through
// a latch that includes edges.
inline void set_edge_flag(GLboolean flag) { current_context()->current.edge_flag = flag; }

}  // namespace

COORDINATE_COMMANDS_BY_WORDS(glVertex, 2, add_vertex)
COORDINATE_COMMANDS_BY_WORDS(glVertex, 3, add_vertex)
COORDINATE_COMMANDS_BY_WORDS(glVertex, 4, add_vertex)

COORDINATE_COMMANDS_BY_WORDS(glTexCoord, 1, set_texcoord)
COORDINATE_COMMANDS_BY_WORDS(glTexCoord, 2, set_texcoord)
COORDINATE_COMMANDS_BY_WORDS(glTexCoord, 3, set_texcoord)
COORDINATE_COMMANDS_BY_WORDS(glTexCoord, 4, set_texcoord)

COORDINATE_COMMANDS(glNormal, 3, set_normal)
ATTRIBUTE_COMMAND(glNormal3b, glNormal3bv, 3, GLbyte, set_normal)

ATTRIBUTE_COMMAND(glIndexd, glIndexdv, 1, GLdouble, set_index)
ATTRIBUTE_COMMAND(glIndexf, glIndexfv, 1, GLfloat, set_index)
ATTRIBUTE_COMMAND(glIndexi, glIndexiv, 1, GLint, set_index)
ATTRIBUTE_COMMAND(glIndexs, glIndexsv, 1, GLshort, set_index)
ATTRIBUTE_COMMAND(glIndexub, glIndexubv, 1, GLubyte, set_index)

ATTRIBUTE_COMMAND(glFogCoorddEXT_impl, glFogCoorddvEXT_impl, 1, GLdouble, set_fog_coord)
ATTRIBUTE_COMMAND(glFogCoordfEXT_impl, glFogCoordfvEXT_impl, 1, GLfloat, set_fog_coord)

ATTRIBUTE_COMMAND(glEdgeFlag, glEdgeFlagv, 1, GLboolean, set_edge_flag)

}  // namespace zephrel
