// The name stack and the hit records of the selection mode.
#include <algorithm>

#include "base/rounding.h"
#include "gl/context.h"
#include "gl/entry_points.h"

namespace zephrel {

namespace {

// The name commands do nothing outside the selection mode.
SelectState* active_selection() {
  GLContext* gc = context_outside_begin();
  return gc && gc->render_mode == GL_SELECT ? &gc->select : nullptr;
}

// Starts a record of the name count, the least and greatest depth, and the names from the bottom
// of the stack up. Names 5 and 9 give 2, depth, depth, 5, 9.
void open_hit(SelectState& select, GLuint depth) {
  ResultBuffer<GLuint>& buffer = select.buffer;
  ++select.hits;
  buffer.write(select.name_count);
  // Taken after the count is written, so it points to the two depths that later hits update.
  select.open_hit = buffer.base + buffer.used;
  buffer.write(depth);
  buffer.write(depth);
  for (int i = 0; i < select.name_count; ++i) buffer.write(select.names[i]);
}

}  // namespace

void select_restart(GLContext* gc) {
  SelectState& select = gc->select;
  select.buffer.restart();
  select.name_count = 0;
  select.hits = 0;
  select.open_hit = nullptr;
}

void select_record_hit(GLContext* gc, float window_z) {
  SelectState& select = gc->select;
  if (select.buffer.overflow) return;
  // Scaled in double, because a float has too few bits for a 32-bit depth.
  const GLuint depth = truncate_to_uint(double{window_z} * uint_scale);
  // Hits share one record until a name command clears open_hit; they only widen its depth range.
  if (!select.open_hit) return open_hit(select, depth);
  select.open_hit[0] = std::min(select.open_hit[0], depth);
  select.open_hit[1] = std::max(select.open_hit[1], depth);
}

void select_point(GLContext* gc, RasterVertex* a) { select_record_hit(gc, a->window.z); }

void APIENTRY glSelectBuffer(GLsizei size, GLuint* buffer) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  // The buffer cannot be exchanged while hits are being written to it.
  if (gc->render_mode == GL_SELECT) return gl_record_error(GL_INVALID_OPERATION);
  if (size < 0) return gl_record_error(GL_INVALID_VALUE);
  gc->select.buffer = {buffer, size};
}

void APIENTRY glInitNames() {
  SelectState* select = active_selection();
  if (!select) return;
  select->name_count = 0;
  // The finished record stays in the buffer; the next hit starts another.
  select->open_hit = nullptr;
}

void APIENTRY glLoadName(GLuint name) {
  SelectState* select = active_selection();
  if (!select) return;
  if (select->name_count == 0) return gl_record_error(GL_INVALID_OPERATION);
  select->names[select->name_count - 1] = name;
  // Reached only on success, so a failed command leaves the record open.
  select->open_hit = nullptr;
}

void APIENTRY glPushName(GLuint name) {
  SelectState* select = active_selection();
  if (!select) return;
  // Tested before the write, as a full stack has no slot left.
  if (select->name_count == limits::name_stack_depth) return gl_record_error(GL_STACK_OVERFLOW);
  select->names[select->name_count++] = name;
  select->open_hit = nullptr;
}

void APIENTRY glPopName() {
  SelectState* select = active_selection();
  if (!select) return;
  if (select->name_count == 0) return gl_record_error(GL_STACK_UNDERFLOW);
  --select->name_count;
  select->open_hit = nullptr;
}

}  // namespace zephrel
