// What the processors' forms of glColor4f share with the other packed-colour entries.
#pragma once

#include "gl/context.h"

namespace zephrel {

inline void store_packed_color(PackedColor color) {
  GLContext* gc = current_context();
  gc->current.packed_color = color;
  gc->current.color_is_stale = true;
  gc->vb.touched_bits |= Touched::color;
}

// The first rounds to nearest, as glColor4f does; the other two truncate.
void APIENTRY glColor4f_cmov(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void APIENTRY glColor4f_sse(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void APIENTRY glColor4f_3dnow(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);

}  // namespace zephrel
