// glRenderMode, and the records of the feedback mode.
#include "gl/feedback.h"

#include <initializer_list>

#include "gl/color.h"
#include "gl/context.h"
#include "gl/entry_points.h"
#include "gl/facing.h"

namespace zephrel {

namespace {

// Writes points, lines, triangles and raster positions as floats into the application's feedback
// buffer, and switches between the render, feedback and selection modes. A drawing record is a
// token followed by its vertices, whose layout depends on the type given to glFeedbackBuffer. That
// call has to come before glRenderMode(GL_FEEDBACK), which refuses to start without a buffer. The
// next successful glRenderMode reports how many floats were written, or -1 if they did not fit.
void write(GLContext* gc, std::initializer_list<float> values) {
  for (float value : values) gc->feedback.buffer.write(value);
}

// The comparisons rely on the feedback types being consecutive enums with GL_2D the lowest: from
// there up to GL_4D_COLOR_TEXTURE a vertex takes 2, 3, 7, 11 or 12 floats. The order of the writes
// is the order in the buffer.
void write_vertex(GLContext* gc, const RasterVertex& vertex, const Color& scaled_color) {
  const GLenum type = gc->feedback.type;
  const Color color = color_unscale(scaled_color);
  const Vec4& texcoord = vertex.texcoord;
  write(gc, {vertex.window.x, to_window_y(gc, vertex.window.y)});
  if (type >= GL_3D) write(gc, {vertex.window.z});
  if (type == GL_4D_COLOR_TEXTURE) write(gc, {vertex.clip_w});
  if (type >= GL_3D_COLOR) write(gc, {color.r, color.g, color.b, color.a});
  if (type >= GL_3D_COLOR_TEXTURE) write(gc, {texcoord.x, texcoord.y, texcoord.z, texcoord.w});
}

void write_shaded_vertex(GLContext* gc, const RasterVertex* vertex) {
  // Under flat shading the position stays the vertex's own while the colour comes from the
  // provoking vertex, so the whole primitive reports one colour.
  const RasterVertex* colored = gc->lighting.shade_model == GL_FLAT ? gc->vb.provoking_vertex_record : vertex;
  write_vertex(gc, *vertex, colored->color);
}

void write_raster_position(GLContext* gc, float token) {
  write(gc, {token});
  write_vertex(gc, gc->raster_pos.vertex, gc->raster_pos.vertex.color);
}

// What glRenderMode reports of the mode that it leaves.
GLint mode_result(const GLContext* gc) {
  switch (gc->render_mode) {
    case GL_FEEDBACK: return gc->feedback.buffer.overflow ? -1 : gc->feedback.buffer.used;
    case GL_SELECT: return gc->select.buffer.overflow ? -1 : gc->select.hits;
    default: return 0;
  }
}

GLenum check_render_mode(const GLContext* gc, GLenum mode) {
  switch (mode) {
    case GL_RENDER: return GL_NO_ERROR;
    case GL_FEEDBACK: return gc->feedback.buffer.base ? GL_NO_ERROR : GL_INVALID_OPERATION;
    case GL_SELECT: return gc->select.buffer.base ? GL_NO_ERROR : GL_INVALID_OPERATION;
    default: return GL_INVALID_ENUM;
  }
}

}  // namespace

void feedback_point(GLContext* gc, RasterVertex* a) {
  write(gc, {GL_POINT_TOKEN});
  write_shaded_vertex(gc, a);
}

void feedback_line(GLContext* gc, RasterVertex* a, RasterVertex* b) {
  // The exchange sets the flag as it reads it: a segment that finds it false gets the reset token,
  // and the following ones get the plain token until the flag is cleared again.
  write(gc, {std::exchange(gc->vb.line_continues, true) ? float{GL_LINE_TOKEN} : float{GL_LINE_RESET_TOKEN}});
  write_shaded_vertex(gc, a);
  write_shaded_vertex(gc, b);
}

// Primitive assembly has turned the faces that are not filled into lines and points before they could come here.
void feedback_triangle(GLContext* gc, RasterVertex* a, RasterVertex* b, RasterVertex* c) {
  if (is_culled(gc, face_of_area(gc, signed_area(*a, *b, *c)))) return;
  // The 3 is the vertex count that follows a polygon token. With GL_3D_COLOR the record is 2 + 3 *
  // 7 = 23 floats.
  write(gc, {GL_POLYGON_TOKEN, 3});
  for (const RasterVertex* vertex : {a, b, c}) write_shaded_vertex(gc, vertex);
}

void feedback_bitmap(GLContext* gc) { write_raster_position(gc, GL_BITMAP_TOKEN); }
void feedback_draw_pixels(GLContext* gc) { write_raster_position(gc, GL_DRAW_PIXEL_TOKEN); }
void feedback_copy_pixels(GLContext* gc) { write_raster_position(gc, GL_COPY_PIXEL_TOKEN); }

void APIENTRY glFeedbackBuffer(GLsizei size, GLenum type, GLfloat* buffer) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (type < GL_2D || type > GL_4D_COLOR_TEXTURE) return gl_record_error(GL_INVALID_ENUM);
  if (size < 0) return gl_record_error(GL_INVALID_VALUE);
  if (gc->render_mode == GL_FEEDBACK) return gl_record_error(GL_INVALID_OPERATION);
  // Assigning the whole state also puts the used count back to 0 and clears the overflow flag.
  gc->feedback = {{buffer, size}, type};
}

void APIENTRY glPassThrough(GLfloat token) {
  GLContext* gc = context_outside_begin();
  if (gc && gc->render_mode == GL_FEEDBACK) write(gc, {GL_PASS_THROUGH_TOKEN, token});
}

GLint APIENTRY glRenderMode(GLenum mode) {
  GLContext* gc = context_outside_begin();
  if (!gc) return 0;
  if (GLenum error = check_render_mode(gc, mode)) {
    gl_record_error(error);
    return 0;
  }
  // Must be read before the mode changes and before the restarts below reset the counts. Going
  // from feedback to feedback therefore still returns the finished count.
  const GLint result = mode_result(gc);
  gc->render_mode = mode;
  if (mode == GL_FEEDBACK) gc->feedback.buffer.restart();
  if (mode == GL_SELECT) select_restart(gc);
  // Feedback also changes what counts as texturing and how fog is computed.
  invalidate(gc, Dirty::render_mode | Dirty::texture_enable | Dirty::texture | Dirty::texgen | Dirty::fog);
  return result;
}

}  // namespace zephrel
