// The mapping to the window: viewport, depth range and scissor box.
#include <algorithm>

#include "base/rounding.h"
#include "gl/context.h"
#include "gl/entry_points.h"
#include "pipeline/arrays.h"

namespace zephrel {

namespace {

// Depth 1.0 would wrap in the chip's depth word.
double max_window_depth(const VisualConfig& visual) {
  if (!visual.has_depth) return 1;
  // One step of the buffer below 1: at 16 bits 1 becomes 65535/65536, which scales to 0xFFFF and
  // not 0x10000. 1 - 2^-24 is also the largest float below 1, so it survives the narrowing to
  // float.
  return visual.depth_bits > 16 ? 1 - 0x1p-24 : 1 - 0x1p-16;
}

Rect box_in_window(const WindowState& window, const WindowBox& box) {
  const Rect r = rect_from_size(box.x, box.y, box.width, box.height);
  // The flip swaps the edges to keep y0 above y1: in a window 480 high, a box at y 10 and 100 high
  // covers 10 to 110 from the bottom, and rows 370 to 470.
  return window.y_inverted ? Rect{r.x0, window.height - r.y1, r.x1, window.height - r.y0} : r;
}

}  // namespace

float to_window_y(const GLContext* gc, float y) {
  // The flip is its own inverse, so the same call converts from the application's y to the
  // window's, as update_viewport_transform does, and back.
  return gc->window.y_inverted ? (static_cast<float>(gc->window.height) - subpixel_step) - y : y;
}

Rect viewport_rect(const GLContext* gc) { return box_in_window(gc->window, gc->viewport.box); }

void update_viewport_transform(GLContext* gc) {
  const WindowBox& box = gc->viewport.box;
  // NDC runs from -1 to 1, so the scale is half the size: 640 x 480 gives 320 and 240, the latter
  // negated where rows count down.
  const Vec2 half{static_cast<float>(box.width) / 2, static_cast<float>(box.height) / 2};
  VertexBuffer& vb = gc->vb;
  vb.viewport_transform.scale_x = half.x;
  vb.viewport_transform.scale_y = gc->window.y_inverted ? -half.y : half.y;
  vb.viewport_center = {half.x + static_cast<float>(box.x), to_window_y(gc, half.y + static_cast<float>(box.y))};
  vb.set_window_bias(vb.window_bias);
  mark_arrays_changed(gc);
}

// The range is kept as asked for, and the window depths stop one step of the buffer short of 1.
void update_depth_range(GLContext* gc) {
  ViewportState& range = gc->viewport;
  range.z_near = clamp_to(range.z_near, 0.0, 1.0);
  range.z_far = clamp_to(range.z_far, 0.0, 1.0);
  const double limit = max_window_depth(gc->visual);
  // The limit goes into local copies, so the state still reads 1. For 0 and 1 at 16 bits, scale
  // and offset are both 65535/131072. Near may exceed far, which makes the scale negative.
  const double z_near = std::min(range.z_near, limit), z_far = std::min(range.z_far, limit);
  gc->vb.viewport_transform.scale_z = static_cast<float>((z_far - z_near) / 2);
  gc->vb.viewport_transform.offset_z = static_cast<float>((z_far + z_near) / 2);
  mark_arrays_changed(gc);
}

void update_window_clip_rect(GLContext* gc) {
  WindowState& window = gc->window;
  // Starts from the whole window each time, so turning the scissor test off brings the full area
  // back.
  window.clip_rect = {0, 0, window.width, window.height};
  if (gc->enables.has(Enable::scissor_test)) {
    window.clip_rect = intersect(window.clip_rect, box_in_window(window, gc->scissor));
  }
}

void APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (width < 0 || height < 0) return gl_record_error(GL_INVALID_VALUE);
  const WindowBox box{x, y, std::min(width, limits::viewport_size), std::min(height, limits::viewport_size)};
  // Compared after the sizes are capped, so repeating an oversized request counts as no change.
  if (box == gc->viewport.box) return;
  gc->viewport.box = box;
  gc->procs.viewport_changed(gc);
  invalidate(gc, Dirty::window);
}

void APIENTRY glDepthRange(GLdouble zNear, GLdouble zFar) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  // Stored as given, since update_depth_range clamps them in place: -1 and 2 end up as 0 and 1.
  gc->viewport.z_near = zNear;
  gc->viewport.z_far = zFar;
  update_depth_range(gc);
  invalidate(gc, Dirty::fog);
}

void APIENTRY glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (width < 0 || height < 0) return gl_record_error(GL_INVALID_VALUE);
  // The box stays in bottom-up coordinates; update_window_clip_rect flips it when the clip
  // rectangle is made.
  change_state(gc, gc->scissor, {x, y, width, height}, Dirty::window);
}

}  // namespace zephrel
