// glBegin, glEnd and glRect, and the flush that keeps a long primitive whole.
#include "base/scoped_value.h"
#include "base/unaligned.h"
#include "chip/chip.h"
#include "chip/drawing_lock.h"
#include "gl/entry_points.h"
#include "pipeline/batch.h"
#include "pipeline/pipeline.h"
#include "pipeline/round_points.h"
#include "pipeline/stages.h"

namespace zephrel {
namespace {

void flush_immediate_batch(GLContext* gc) {
  VertexBuffer& vb = gc->vb;
  set_batch_traits(gc, {.one_color = !vb.touched_bits.has(Touched::color),
                        .projective = vb.batch_format.has(BatchFormat::texcoord4)});
  if (DrawingLock lock{gc}) vb.pipeline.flush(gc);
}

// With what lighting made of it, for the material may have changed since the vertex was given.
void carry_vertex(VertexBuffer& vb, int from, int to) {
  auto carry = [=](auto*... arrays) { ((arrays[to] = arrays[from]), ...); };
  carry(vb.imm_positions, vb.imm_normals, vb.imm_texcoords, vb.imm_colors, vb.imm_edges, vb.imm_fog);
  carry(vb.eye_positions, vb.eye_normals, vb.work.front_colors, vb.back_colors, vb.front_secondary, vb.back_secondary);
}

// Returns how many vertices the next batch begins with.
int carry_open_end(VertexBuffer& vb) {
  constexpr int last = batch_size - 1;
  switch (vb.prim_mode) {
    case GL_LINE_STRIP: carry_vertex(vb, last, 0); return 1;
    case GL_TRIANGLE_STRIP:
    case GL_QUAD_STRIP:
      carry_vertex(vb, last - 1, 0);
      carry_vertex(vb, last, 1);
      return 2;
    case GL_LINE_LOOP:
    case GL_TRIANGLE_FAN:
    case GL_POLYGON: carry_vertex(vb, last, 1); return 2;
    default: return 0;
  }
}

// Straight to the immediate entries: while a list is compiled and executed, the active table would record them.
void draw_rect_as_quad(float x1, float y1, float x2, float y2) {
  glBegin(GL_QUADS);
  glVertex2f(x1, y1);
  glVertex2f(x2, y1);
  glVertex2f(x2, y2);
  glVertex2f(x1, y2);
  glEnd();
}

template <class T>
void draw_rect(T x1, T y1, T x2, T y2) {
  if (context_outside_begin()) draw_rect_as_quad(float(x1), float(y1), float(x2), float(y2));
}

}  // namespace

void set_primitive_class(GLContext* gc, PrimitiveClass prim_class) {
  if (gc->vb.prim_class == prim_class) return;
  // A raster position is never the chip's work, so the fallback is decided anew on the way there and back.
  if (prim_class == PrimitiveClass::raster_position || gc->vb.prim_class == PrimitiveClass::raster_position) {
    invalidate(gc, Dirty::fallback);
  }
  gc->vb.prim_class = prim_class;
  invalidate(gc, Dirty::vertex_format);
}

void validate_for_primitive(GLContext* gc, GLenum mode) {
  const bool points = mode == GL_POINTS;
  if (points && !gc->vb.drew_points && gc->point.attenuated) set_up_round_points();
  gc->vb.drew_points = points;
  set_primitive_class(gc, class_of(mode));
  validate_if_needed(gc);
}

void APIENTRY glBegin(GLenum mode) {
  if (!is_primitive_mode(mode)) return gl_record_error(GL_INVALID_ENUM);
  GLContext* gc = context_outside_begin();
  if (!gc) return;

  VertexBuffer& vb = gc->vb;
  validate_for_primitive(gc, mode);
  if (vb.immediate_installed != Installed::yes) install_immediate_arrays(gc);
  vb.touched_bits = {};
  vb.batch_format = {};
  if (gc->current.texcoord.w != 1) vb.batch_format = BatchFormat::texcoord4;
  open_batch(gc, mode, 0);
}

void APIENTRY glEnd() {
  GLContext* gc = current_context();
  if (gc->begin_state != BeginState::inside) return gl_record_error(GL_INVALID_OPERATION);
  if (hardware_enabled && gc->vb.count >= minimum_vertices[gc->vb.prim_mode]) flush_immediate_batch(gc);
  close_batch(gc);
}

bool vertex_buffer_wrap(GLContext* gc) {
  if (gc->begin_state != BeginState::inside) return false;
  VertexBuffer& vb = gc->vb;

  // The seam between two batches of a polygon is no edge of it.
  const bool polygon = vb.prim_mode == GL_POLYGON;
  {
    GLboolean& seam = vb.imm_edges[batch_size - 1];
    ScopedValue hidden{seam, polygon ? GLboolean{GL_FALSE} : seam};
    vb.part.unfinished = true;
    light_batch(gc);  // also when the lock is refused, for the vertices that are carried
    flush_immediate_batch(gc);
  }
  if (polygon) vb.imm_edges[0] = GL_FALSE;

  vb.count = vb.lit_count = carry_open_end(vb);
  vb.part.resumed = vb.count > 0;
  vb.part.unfinished = false;
  return true;
}

#define RECT_COMMANDS(suffix, T)                                                                             \
  void APIENTRY glRect##suffix(T x1, T y1, T x2, T y2) { draw_rect(x1, y1, x2, y2); }                        \
  void APIENTRY glRect##suffix##v(const T* a, const T* b) {                                                  \
    draw_rect(load_unaligned<T>(a), load_unaligned<T>(a, 1), load_unaligned<T>(b), load_unaligned<T>(b, 1)); \
  }
RECT_COMMANDS(d, GLdouble)
RECT_COMMANDS(f, GLfloat)
RECT_COMMANDS(i, GLint)
RECT_COMMANDS(s, GLshort)

}  // namespace zephrel
