// Client vertex arrays, as the rest of the driver uses them.
#pragma once

#include "gl/api/types.h"

namespace zephrel {

struct GLContext;

void reset_array_defaults(GLContext* gc);

// The compile table's entries: they record the commands that the elements stand for.
void APIENTRY glArrayElement_save(GLint i);
void APIENTRY glDrawArrays_save(GLenum mode, GLint first, GLsizei count);
void APIENTRY glDrawElements_save(GLenum mode, GLsizei count, GLenum type, const void* indices);

// After a change that makes the processed vertices of a locked range useless.
void mark_arrays_changed(GLContext* gc);

}  // namespace zephrel
