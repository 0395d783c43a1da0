// Empty stand-ins for what this folder does not have yet.
#include "gl/context.h"
#include "gl/entry_points.h"
#include "pixel/pixel.h"
#include "pixel/stages.h"

namespace zephrel {

// These bodies do nothing: reader_stage yields no stage for any format, pixel_clip_read_rect
// reports that something is left without changing the record, and the GL entry points return
// without touching the client's memory or recording an error.
PixelStageFn reader_stage(GLenum, bool) { return nullptr; }
void pixel_setup_read_rect(GLContext*, PixelTransferRecord*, int, int, int, int) {}
bool pixel_clip_read_rect(GLContext*, PixelTransferRecord*) { return true; }
void pixel_read_to_memory(GLContext*, PixelTransferRecord*) {}
void pick_bitmap_proc(GLContext*) {}
void APIENTRY glBitmap(GLsizei, GLsizei, GLfloat, GLfloat, GLfloat, GLfloat, const GLubyte*) {}
void APIENTRY glCopyPixels(GLint, GLint, GLsizei, GLsizei, GLenum) {}
void APIENTRY glReadPixels(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) {}
void APIENTRY glDrawPixels(GLsizei, GLsizei, GLenum, GLenum, const void*) {}

}  // namespace zephrel
