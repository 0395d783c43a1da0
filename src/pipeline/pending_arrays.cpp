// Empty stand-ins for what this folder does not have yet.
#include "gl/context.h"
#include "gl/entry_points.h"
#include "pipeline/arrays.h"

namespace zephrel {

// Gives the vertex array commands, their _save and EXT forms and two array-state helpers bodies
// that do nothing. No array description is stored and no element is fetched, so the pointer
// commands and the draws do not depend on each other's order.
void reset_array_defaults(GLContext*) {}
void APIENTRY glArrayElement_save(GLint) {}
void APIENTRY glDrawArrays_save(GLenum, GLint, GLsizei) {}
// The index pointer is not followed and the index type is not checked, so an unknown type records
// no error.
void APIENTRY glDrawElements_save(GLenum, GLsizei, GLenum, const void*) {}
void mark_arrays_changed(GLContext*) {}
void APIENTRY glArrayElement(GLint) {}
void APIENTRY glColorPointer(GLint, GLenum, GLsizei, const void*) {}
void APIENTRY glDrawArrays(GLenum, GLint, GLsizei) {}
void APIENTRY glDrawElements(GLenum, GLsizei, GLenum, const void*) {}
void APIENTRY glEdgeFlagPointer(GLsizei, const void*) {}
void APIENTRY glIndexPointer(GLenum, GLsizei, const void*) {}
void APIENTRY glInterleavedArrays(GLenum, GLsizei, const void*) {}
void APIENTRY glNormalPointer(GLenum, GLsizei, const void*) {}
void APIENTRY glTexCoordPointer(GLint, GLenum, GLsizei, const void*) {}
void APIENTRY glVertexPointer(GLint, GLenum, GLsizei, const void*) {}
void APIENTRY glArrayElementEXT_impl(GLint) {}
// Has one GLsizei more than glColorPointer, so the two need different function pointer types and
// cannot share an entry.
void APIENTRY glColorPointerEXT_impl(GLint, GLenum, GLsizei, GLsizei, const void*) {}
void APIENTRY glDrawArraysEXT_impl(GLenum, GLint, GLsizei) {}
void APIENTRY glEdgeFlagPointerEXT_impl(GLsizei, GLsizei, const GLboolean*) {}
void APIENTRY glIndexPointerEXT_impl(GLenum, GLsizei, GLsizei, const void*) {}
void APIENTRY glNormalPointerEXT_impl(GLenum, GLsizei, GLsizei, const void*) {}
void APIENTRY glTexCoordPointerEXT_impl(GLint, GLenum, GLsizei, GLsizei, const void*) {}
void APIENTRY glVertexPointerEXT_impl(GLint, GLenum, GLsizei, GLsizei, const void*) {}
// The range is not kept, so locking twice or unlocking without a lock changes nothing.
void APIENTRY glLockArraysEXT_impl(GLint, GLsizei) {}
void APIENTRY glUnlockArraysEXT_impl() {}
void APIENTRY glFogCoordPointerEXT_impl(GLenum, GLsizei, const void*) {}

}  // namespace zephrel
