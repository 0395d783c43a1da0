// Empty stand-ins for what this folder does not have yet.
#include "gl/context.h"
#include "gl/entry_points.h"
#include "pixel/image.h"
#include "pixel/pixel.h"

namespace zephrel {

int format_components(GLenum, GLenum) { return {}; }
int type_size(GLenum) { return {}; }
void pixel_set_source(PixelTransferRecord*, GLenum, GLenum, const void*, const PixelStoreModes&) {}
void pixel_set_destination(PixelTransferRecord*, GLenum, GLenum, void*, const PixelStoreModes&) {}
void pixel_layout_src(PixelTransferRecord*) {}
void pixel_layout_dst(PixelTransferRecord*) {}
bool pixel_convert_image(GLContext*, PixelTransferRecord*, bool, PixelStageFn) { return true; }
void pixel_setup_read_rect(GLContext*, PixelTransferRecord*, int, int, int, int) {}
bool pixel_clip_read_rect(GLContext*, PixelTransferRecord*) { return true; }
void pixel_read_to_memory(GLContext*, PixelTransferRecord*) {}
uint64_t image_size(int, int, GLenum, GLenum) { return {}; }
void unpack_image_row(GLContext*, int, int, GLenum, GLenum, const void*, void*) {}
bool pixel_state_init(GLContext*) { return true; }
void pixel_state_free(GLContext*) {}
void validate_pixel_transfer(GLContext*) {}
void pick_bitmap_proc(GLContext*) {}
void APIENTRY glBitmap(GLsizei, GLsizei, GLfloat, GLfloat, GLfloat, GLfloat, const GLubyte*) {}
void APIENTRY glPixelZoom(GLfloat, GLfloat) {}
void APIENTRY glPixelTransferf(GLenum, GLfloat) {}
void APIENTRY glPixelTransferi(GLenum, GLint) {}
void APIENTRY glPixelStoref(GLenum, GLfloat) {}
void APIENTRY glPixelStorei(GLenum, GLint) {}
void APIENTRY glPixelMapfv(GLenum, GLsizei, const GLfloat*) {}
void APIENTRY glPixelMapuiv(GLenum, GLsizei, const GLuint*) {}
void APIENTRY glPixelMapusv(GLenum, GLsizei, const GLushort*) {}
void APIENTRY glReadBuffer(GLenum) {}
void APIENTRY glCopyPixels(GLint, GLint, GLsizei, GLsizei, GLenum) {}
void APIENTRY glReadPixels(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) {}
void APIENTRY glDrawPixels(GLsizei, GLsizei, GLenum, GLenum, const void*) {}
void APIENTRY glGetPixelMapfv(GLenum, GLfloat*) {}
void APIENTRY glGetPixelMapuiv(GLenum, GLuint*) {}
void APIENTRY glGetPixelMapusv(GLenum, GLushort*) {}
void APIENTRY glGetPolygonStipple(GLubyte*) {}

}  // namespace zephrel
