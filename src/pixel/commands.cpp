// glDrawPixels, glReadPixels and glCopyPixels: their checks, and what each render mode makes of them.
#include "gl/context.h"
#include "gl/entry_points.h"
#include "pixel/format_check.h"
#include "pixel/rectangles.h"
#include "pixel/span.h"

namespace zephrel {
namespace {

// Checks the arguments of the three pixel rectangle commands and passes the valid ones to their
// drivers. Each entry point first obtains a context, then records at most one error and returns
// before any drawing. Draws and copies go on through reaches_frame_buffer, which validates state,
// writes feedback and admits only non-empty rectangles in render mode. Reads skip that step, as
// they depend on neither the raster position nor the render mode here.
GLenum check_buffer_exists(const GLContext* gc, GLenum format) {
  if (format == GL_STENCIL_INDEX && gc->visual.stencil_bits == 0) return GL_INVALID_OPERATION;
  return format == GL_DEPTH_COMPONENT && gc->visual.depth_bits == 0 ? GL_INVALID_OPERATION : GL_NO_ERROR;
}

// The first failing test decides the error, so a negative size hides a bad format. A depth image
// is not refused here for want of a depth buffer.
GLenum draw_pixels_check_args(const GLContext* gc, int width, int height, GLenum format, GLenum type) {
  if (width < 0 || height < 0) return GL_INVALID_VALUE;
  if (format == GL_STENCIL_INDEX && check_buffer_exists(gc, format)) return GL_INVALID_OPERATION;
  return check_format_and_type(format, type);
}

GLenum read_pixels_check_args(const GLContext* gc, int width, int height, GLenum format, GLenum type) {
  if (width < 0 || height < 0) return GL_INVALID_VALUE;
  if (format == GL_COLOR_INDEX || check_buffer_exists(gc, format)) return GL_INVALID_OPERATION;
  // Tested before the general check, so this pairing reports an invalid operation whatever that
  // check would return.
  if (type == GL_BITMAP && (is_color_format(format) || format == GL_DEPTH_COMPONENT)) return GL_INVALID_OPERATION;
  return check_format_and_type(format, type);
}

GLenum copy_format(GLenum type) {
  switch (type) {
    case GL_COLOR: return GL_RGBA;
    case GL_DEPTH: return GL_DEPTH_COMPONENT;
    case GL_STENCIL: return GL_STENCIL_INDEX;
    // GL_NONE marks an unknown type, which glCopyPixels turns into GL_INVALID_ENUM.
    default: return GL_NONE;
  }
}

// Whether the rectangle is to be drawn; if so, the software procedures are ready for it.
bool reaches_frame_buffer(GLContext* gc, int width, int height, ContextFn write_feedback) {
  validate_if_needed(gc);
  if (!gc->raster_pos.valid) return false;
  // Feedback comes before the size test, so an empty rectangle still writes its token at a valid
  // raster position.
  if (gc->render_mode == GL_FEEDBACK) write_feedback(gc);
  if (gc->render_mode != GL_RENDER || width == 0 || height == 0) return false;
  validate_for_software(gc);
  return true;
}

}  // namespace

void APIENTRY glDrawPixels(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (const GLenum error = draw_pixels_check_args(gc, width, height, format, type)) return gl_record_error(error);
  // The pointer is tested last, so a null image still goes through validation and feedback and
  // merely draws nothing.
  if (reaches_frame_buffer(gc, width, height, feedback_draw_pixels) && pixels) {
    draw_pixels_driver(gc, width, height, format, type, pixels, gc->pixel.unpack);
  }
}

void APIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (const GLenum error = read_pixels_check_args(gc, width, height, format, type)) return gl_record_error(error);
  if (pixels) read_pixels_driver(gc, x, y, width, height, format, type, pixels);
}

void APIENTRY glCopyPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum type) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (width < 0 || height < 0) return gl_record_error(GL_INVALID_VALUE);
  const GLenum format = copy_format(type);
  if (format == GL_NONE) return gl_record_error(GL_INVALID_ENUM);
  // Runs on the translated format, so copying depth or stencil without such a buffer is an error.
  if (const GLenum error = check_buffer_exists(gc, format)) return gl_record_error(error);
  if (reaches_frame_buffer(gc, width, height, feedback_copy_pixels))
    copy_pixels_driver(gc, x, y, width, height, format);
}

}  // namespace zephrel
