// Clearing the buffers, the clear values, and the accumulation buffer.
#include "base/rounding.h"
#include "chip/chip.h"
#include "gl/color.h"
#include "gl/context.h"
#include "gl/entry_points.h"
#include "swrast/swrast.h"

namespace zephrel {

namespace {

void clear_color_buffers(GLContext* gc) {
  const GLenum target = gc->color_buffer.draw_buffer;
  SoftwareBuffers& buffers = gc->buffers;
  if (target == GL_FRONT || target == GL_FRONT_AND_BACK) buffers.front.clear(&buffers.front);
  if (target == GL_BACK || target == GL_FRONT_AND_BACK) buffers.back.clear(&buffers.back);
}

void clear_buffers(GLContext* gc, GLbitfield mask) {
  if (mask & GL_COLOR_BUFFER_BIT) clear_color_buffers(gc);
  if ((mask & GL_STENCIL_BUFFER_BIT) && gc->visual.has_stencil) stencil_clear(gc);
  if ((mask & GL_DEPTH_BUFFER_BIT) && gc->visual.has_depth) gc->buffers.depth.clear(&gc->buffers.depth);
}

}  // namespace

void APIENTRY glClear(GLbitfield mask) {
  constexpr GLbitfield all_buffers =
      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT;
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  validate_if_needed(gc);
  // Colour is cleared by a blit of the system's, which must find the queued drawing ahead of it.
  gc->procs.flush(gc);
  if (mask & ~all_buffers) return gl_record_error(GL_INVALID_VALUE);
  if (!hardware_enabled || gc->render_mode != GL_RENDER) return;

  clear_buffers(gc, mask);
  // Surfaces made again in the course of the clear may have missed it. They are owed a clear of colour and depth at
  // the next validation, which a frame that only clears would not reach: they have it now, once, with the state
  // validated for them.
  if (!take_deferred_clear(gc)) return;
  validate_if_needed(gc);
  clear_buffers(gc, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// No accumulation operation is carried out.
void APIENTRY glAccum(GLenum, GLfloat) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  validate_if_needed(gc);
  if (!gc->visual.has_accum) gl_record_error(GL_INVALID_OPERATION);
}

void APIENTRY glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  if (GLContext* gc = context_outside_begin()) gc->color_buffer.clear = color_clamp01({red, green, blue, alpha});
}

void APIENTRY glClearAccum(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  const auto limit = [](float channel) { return clamp_to(channel, -1.0f, 1.0f); };
  if (GLContext* gc = context_outside_begin()) gc->accum.clear = {limit(red), limit(green), limit(blue), limit(alpha)};
}

void APIENTRY glClearDepth(GLdouble depth) {
  if (GLContext* gc = context_outside_begin()) gc->depth.clear = clamp01(depth);
}

void APIENTRY glClearIndex(GLfloat c) {
  constexpr int steps = 16;  // an index has four fraction bits
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  const int fixed = truncate_to_int(c * steps) & (limits::max_color_index * steps + steps - 1);
  gc->color_buffer.clear_index = static_cast<float>(fixed) / steps;
}

void APIENTRY glClearStencil(GLint s) {
  if (GLContext* gc = context_outside_begin()) gc->stencil.clear = s & stencil_max(gc->visual);
}

}  // namespace zephrel
