// The state of the per-fragment operations, the write masks and the draw buffer.
#include <algorithm>

#include "base/rounding.h"
#include "gl/context.h"
#include "gl/entry_points.h"

namespace zephrel {

namespace {

// Validates and stores the alpha test, blending, logic op, depth, stencil, write mask and draw
// buffer state. Each entry point fetches the context, gives up if there is none, checks its enums
// before touching anything, and then stores the values with the dirty bits of the hardware state
// that depends on them. A call with a bad enum therefore records an error and leaves the earlier
// state whole.
constexpr bool is_source_factor(GLenum factor) {
  // The range leaves out GL_SRC_COLOR and GL_ONE_MINUS_SRC_COLOR, which sit just below
  // GL_SRC_ALPHA and are accepted as destination factors only.
  return factor == GL_ZERO || factor == GL_ONE || (factor >= GL_SRC_ALPHA && factor <= GL_SRC_ALPHA_SATURATE);
}

constexpr bool is_destination_factor(GLenum factor) {
  // The range stops before GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR and GL_SRC_ALPHA_SATURATE, which
  // are accepted as source factors only.
  return factor == GL_ZERO || factor == GL_ONE || (factor >= GL_SRC_COLOR && factor <= GL_ONE_MINUS_DST_ALPHA);
}

// GL_KEEP, GL_REPLACE, GL_INCR and GL_DECR are consecutive; GL_ZERO and GL_INVERT lie outside that
// run and need their own tests.
constexpr bool is_stencil_op(GLenum op) { return op == GL_ZERO || op == GL_INVERT || (op >= GL_KEEP && op <= GL_DECR); }

// Returns the error, if there is one.
GLenum resolve_draw_buffer(GLenum mode, bool double_buffered, GLenum& buffer) {
  switch (mode) {
    case GL_NONE: buffer = GL_NONE; return GL_NO_ERROR;
    case GL_FRONT:
    case GL_FRONT_LEFT: buffer = GL_FRONT; return GL_NO_ERROR;
    case GL_BACK:
    // The output is set even when the call fails, so the caller must look at the error before
    // using it.
    case GL_BACK_LEFT: buffer = GL_BACK; return double_buffered ? GL_NO_ERROR : GL_INVALID_OPERATION;
    case GL_LEFT:
    // With a single buffer, both names come down to the front buffer rather than to an error.
    case GL_FRONT_AND_BACK: buffer = double_buffered ? GL_FRONT_AND_BACK : GL_FRONT; return GL_NO_ERROR;
    // These are valid GL names for buffers that the context does not have, hence a different error
    // from that of an unknown enum.
    case GL_FRONT_RIGHT:
    case GL_BACK_RIGHT:
    case GL_RIGHT:
    case GL_AUX0:
    case GL_AUX1:
    case GL_AUX2:
    case GL_AUX3: return GL_INVALID_OPERATION;
    default: return GL_INVALID_ENUM;
  }
}

}  // namespace

void APIENTRY glAlphaFunc(GLenum func, GLfloat ref) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (!is_compare_function(func)) return gl_record_error(GL_INVALID_ENUM);
  change_state(gc, gc->color_buffer.alpha_func, func, Dirty::fragment);
  change_state(gc, gc->color_buffer.alpha_reference, clamp01(ref), Dirty::fragment);
}

void APIENTRY glBlendFunc(GLenum sfactor, GLenum dfactor) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (!is_source_factor(sfactor) || !is_destination_factor(dfactor)) return gl_record_error(GL_INVALID_ENUM);
  change_state(gc, gc->color_buffer.blend_src, sfactor, Dirty::fragment);
  change_state(gc, gc->color_buffer.blend_dst, dfactor, Dirty::fragment);
}

void APIENTRY glLogicOp(GLenum opcode) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (opcode < GL_CLEAR || opcode > GL_SET) return gl_record_error(GL_INVALID_ENUM);
  change_state(gc, gc->color_buffer.logic_op, opcode, Dirty::logic_op);
}

void APIENTRY glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  // Any nonzero GLboolean counts as true, not just GL_TRUE.
  gc->color_buffer.mask = {red != 0, green != 0, blue != 0, alpha != 0};
  invalidate(gc, Dirty::color_mask | Dirty::fallback);
}

void APIENTRY glIndexMask(GLuint mask) {
  if (GLContext* gc = context_outside_begin()) gc->color_buffer.index_mask = mask & limits::max_color_index;
}

void APIENTRY glDrawBuffer(GLenum mode) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  GLenum buffer = GL_NONE;
  if (GLenum error = resolve_draw_buffer(mode, gc->visual.double_buffered, buffer)) return gl_record_error(error);
  // The name is kept as the application gave it, because glGet returns it: GL_LEFT on a
  // double-buffered context reads back as GL_LEFT although it resolves to GL_FRONT_AND_BACK.
  gc->color_buffer.draw_buffer_name = mode;
  // To the chip, GL_NONE is a colour mask.
  change_state(gc, gc->color_buffer.draw_buffer, buffer, Dirty::draw_buffer | Dirty::color_mask | Dirty::fallback);
}

void APIENTRY glDepthFunc(GLenum func) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (!is_compare_function(func)) return gl_record_error(GL_INVALID_ENUM);
  change_state(gc, gc->depth.func, func, Dirty::depth);
}

void APIENTRY glDepthMask(GLboolean flag) {
  if (GLContext* gc = context_outside_begin()) change_state(gc, gc->depth.write, flag != 0, Dirty::depth);
}

void APIENTRY glStencilFunc(GLenum func, GLint ref, GLuint mask) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (!is_compare_function(func)) return gl_record_error(GL_INVALID_ENUM);
  const uint16_t max = stencil_max(gc->visual);
  change_state(gc, gc->stencil.func, func, Dirty::stencil);
  // The clamp comes before the narrowing cast, which would otherwise wrap large or negative
  // references. With a maximum of 255, 300 is stored as 255 and -5 as 0, whereas the mask is cut
  // down bit by bit.
  change_state(gc, gc->stencil.reference, static_cast<uint16_t>(std::clamp<GLint>(ref, 0, max)), Dirty::stencil);
  change_state(gc, gc->stencil.value_mask, mask & max, Dirty::stencil);
}

void APIENTRY glStencilMask(GLuint mask) {
  GLContext* gc = context_outside_begin();
  if (gc) change_state(gc, gc->stencil.write_mask, mask & stencil_max(gc->visual), Dirty::stencil);
}

void APIENTRY glStencilOp(GLenum fail, GLenum zfail, GLenum zpass) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (!is_stencil_op(fail) || !is_stencil_op(zfail) || !is_stencil_op(zpass)) return gl_record_error(GL_INVALID_ENUM);
  change_state(gc, gc->stencil.fail, fail, Dirty::stencil);
  change_state(gc, gc->stencil.depth_fail, zfail, Dirty::stencil);
  change_state(gc, gc->stencil.depth_pass, zpass, Dirty::stencil);
}

}  // namespace zephrel
