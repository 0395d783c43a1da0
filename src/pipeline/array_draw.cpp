// Drawing from the client's arrays by issuing, for each element, the commands that it stands for.
#include "base/scoped_value.h"
#include "base/unaligned.h"
#include "chip/chip.h"
#include "chip/drawing_lock.h"
#include "dlist/dlist.h"
#include "gl/entry_points.h"
#include "pipeline/arrays.h"
#include "pipeline/batch.h"
#include "pipeline/locked_arrays.h"
#include "pipeline/stages.h"
#include "pipeline/strips.h"

namespace zephrel {
namespace {

// Nothing draws with a colour index, but a list records it.
constexpr ClientArrays drawn_arrays = ClientArrays{ClientArray::all}.without(ClientArray::index);

[[gnu::always_inline]] inline void fetch_element(const ClientArraySet& arrays, ClientArrays wanted, intptr_t i) {
  auto fetch = [=](ClientArray bit, const VertexArrayState& array) {
    if (wanted.has(bit)) array.fetch(array.element(i));
  };
  fetch(ClientArray::normal, arrays.normal);
  fetch(ClientArray::color, arrays.color);
  fetch(ClientArray::texcoord, arrays.texcoord);
  fetch(ClientArray::index, arrays.index);
  fetch(ClientArray::edge_flag, arrays.edge_flag);
  fetch(ClientArray::fog_coord, arrays.fog_coord);
  fetch(ClientArray::vertex, arrays.vertex);
}

// Both kinds of element numbers.
struct Consecutive {
  size_t first;
  size_t operator()(int i) const { return first + size_t(i); }
};

template <class Index>
struct Listed {
  const void* indices;
  size_t operator()(int i) const { return load_unaligned<Index>(indices, i); }
};

template <class Elements>
void draw_elements(GLContext* gc, GLenum mode, int count, Elements element) {
  const ClientArrays wanted = gc->arrays.enabled & drawn_arrays;
  glBegin(mode);
  for (int i = 0; i < count; ++i) fetch_element(gc->arrays, wanted, element(i));
  glEnd();
}

// Only under GL_COMPILE_AND_EXECUTE can a list be compiled inside glBegin. The command is refused then, as it would be
// outside a list, and the list holds what GL_COMPILE would give it.
template <class Elements>
void record_elements(GLContext* gc, GLenum mode, int count, Elements element) {
  const bool refused = gc->begin_state == BeginState::inside;
  {
    const ScopedValue record_only{gc->lists.list_mode, refused ? GLenum{GL_COMPILE} : gc->lists.list_mode};
    const RecordedDrawing drawing{gc};
    gc->dispatch.active.glBegin(mode);
    for (int i = 0; i < count; ++i) fetch_element(gc->arrays, gc->arrays.enabled, element(i));
    gc->dispatch.active.glEnd();
  }
  if (refused) gl_record_error(GL_INVALID_OPERATION);
}

void draw_strips(GLContext* gc, int count, const void* indices) {
  for_each_strip(
      gc, indices, count, [](auto...) { return true; },
      [gc](IndexList strip, int length) { draw_elements(gc, GL_TRIANGLE_STRIP, length, Listed<VertexIndex>{strip}); });
}

// One lock serves all the strips, unless taking it changed the buffers: registers that are validated inside a lock
// do not reach the chip.
void draw_triangles_as_strips(GLContext* gc, int count, const void* indices) {
  {
    const DrawingLock lock{gc};
    if (!lock) return;
    if (gc->begin_state != BeginState::needs_validation) return draw_strips(gc, count, indices);
  }
  draw_strips(gc, count, indices);
}

constexpr bool is_index_type(GLenum type) {
  return type == GL_UNSIGNED_BYTE || type == GL_UNSIGNED_SHORT || type == GL_UNSIGNED_INT;
}

GLenum draw_check_args(GLenum mode, GLint first, GLsizei count) {
  if (first < 0 || count < 0) return GL_INVALID_VALUE;
  return is_primitive_mode(mode) ? GL_NO_ERROR : GL_INVALID_ENUM;
}

// Both give the context, or null once the error is recorded.

GLContext* check_recorded_draw(GLenum mode, GLint first, GLsizei count) {
  const GLenum error = draw_check_args(mode, first, count);
  if (!error) return current_context();
  gl_record_error(error);
  return nullptr;
}

GLContext* check_draw(GLenum mode, GLint first, GLsizei count) {
  return context_outside_begin() ? check_recorded_draw(mode, first, count) : nullptr;
}

}  // namespace

void draw_indexed_uncached(GLContext* gc, GLenum mode, int count, const void* indices) {
  // Unfilled triangles keep their edge flags, which a strip has not.
  if (mode == GL_TRIANGLES && !gc->vb.work_bits.has(FlushWork::edge_flags)) {
    return draw_triangles_as_strips(gc, count, indices);
  }
  draw_elements(gc, mode, count, Listed<GLuint>{indices});
}

void APIENTRY glArrayElement(GLint i) {
  const ClientArrayState& arrays = current_context()->arrays;
  fetch_element(arrays, arrays.enabled & drawn_arrays, i);
}

void APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  GLContext* gc = check_draw(mode, first, count);
  if (gc && count > 0) draw_elements(gc, mode, count, Consecutive{size_t(first)});
}

void APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (!is_primitive_mode(mode)) return gl_record_error(GL_INVALID_ENUM);
  if (count < 0) return gl_record_error(GL_INVALID_VALUE);
  if (!is_index_type(type)) return gl_record_error(GL_INVALID_ENUM);
  if (!hardware_enabled || count < minimum_vertices[mode]) return;

  switch (type) {
    case GL_UNSIGNED_BYTE: return draw_elements(gc, mode, count, Listed<GLubyte>{indices});
    case GL_UNSIGNED_SHORT: return draw_elements(gc, mode, count, Listed<GLushort>{indices});
    default:
      validate_for_primitive(gc, mode);
      if (gc->arrays.cached && draw_locked_range(gc, mode, count, indices)) return;
      return gc->vb.pipeline.draw_uncached(gc, mode, count, indices);
  }
}

void APIENTRY glArrayElementEXT_impl(GLint i) { glArrayElement(i); }
void APIENTRY glDrawArraysEXT_impl(GLenum mode, GLint first, GLsizei count) { glDrawArrays(mode, first, count); }

void APIENTRY glArrayElement_save(GLint i) { glArrayElement(i); }

void APIENTRY glDrawArrays_save(GLenum mode, GLint first, GLsizei count) {
  if (GLContext* gc = check_recorded_draw(mode, first, count)) {
    record_elements(gc, mode, count, Consecutive{size_t(first)});
  }
}

void APIENTRY glDrawElements_save(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  GLContext* gc = check_recorded_draw(mode, 0, count);
  if (!gc) return;
  switch (type) {
    case GL_UNSIGNED_BYTE: return record_elements(gc, mode, count, Listed<GLubyte>{indices});
    case GL_UNSIGNED_SHORT: return record_elements(gc, mode, count, Listed<GLushort>{indices});
    case GL_UNSIGNED_INT: return record_elements(gc, mode, count, Listed<GLuint>{indices});
    default: return gl_record_error(GL_INVALID_ENUM);
  }
}

}  // namespace zephrel
