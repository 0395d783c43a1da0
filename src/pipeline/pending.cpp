// Empty stand-ins for what this folder does not have yet.
#include "gl/context.h"
#include "gl/entry_points.h"
#include "pipeline/pipeline.h"

namespace zephrel {

// Gives the pipeline's set-up, validation and transform steps and the immediate-mode OpenGL
// commands bodies that do nothing. No argument is read, no pointer is followed and no context is
// touched, so these calls may come in any order and with any values, null included. The one result
// is the true from init_vertex_buffer, which lets its caller carry on although nothing was
// allocated, and free_vertex_buffer accordingly has nothing to release. The parameters are unnamed
// because no body uses them, but their types still form the signature that callers link to.
bool init_vertex_buffer(GLContext*) { return true; }
void free_vertex_buffer(GLContext*) {}
// Changes no choice in the context, so whatever was in force before the call stays in force.
void select_vertex_latch(GLContext*) {}
// The flag is dropped, so passing true and passing false come to the same.
void set_vertex_fog(GLContext*, bool) {}
void validate_vertex_pipeline(GLContext*) {}
// Stores no class and marks nothing for validation, so a repeated class and a new one are treated
// alike.
void set_primitive_class(GLContext*, PrimitiveClass) {}
// The range is ignored: a count of 0 or a first beyond the batch makes no difference, and
// eye_positions keeps its earlier contents.
void transform_to_eye(GLContext*, int, int) {}
// Writes no entry, so the table keeps the glColor4f pointer it came with, whatever the flags.
void choose_color4f_entry(DispatchTable*, DriverFlags) {}
// Neither this nor its packed counterpart patches a table, so the order of the two calls has no
// effect on which entries are active.
void install_float_color_entries(GLContext*) {}
void install_packed_color_entries(GLContext*) {}
// The mode is not checked and the begin state is not changed, so an unknown mode records no error
// and a nested call goes unnoticed.
void APIENTRY glBegin(GLenum) {}
// Has the same signature as its _float twin, so one function pointer type fits both, and swapping
// one for the other changes nothing here.
void APIENTRY glColor3b(GLbyte, GLbyte, GLbyte) {}
void APIENTRY glColor3b_float(GLbyte, GLbyte, GLbyte) {}
// The pointer forms never load from their argument, so its alignment and the length of the array
// do not matter.
void APIENTRY glColor3bv(const GLbyte*) {}
void APIENTRY glColor3bv_float(const GLbyte*) {}
void APIENTRY glColor3d(GLdouble, GLdouble, GLdouble) {}
void APIENTRY glColor3dv(const GLdouble*) {}
void APIENTRY glColor3f(GLfloat, GLfloat, GLfloat) {}
void APIENTRY glColor3f_float(GLfloat, GLfloat, GLfloat) {}
void APIENTRY glColor3fv(const GLfloat*) {}
void APIENTRY glColor3fv_float(const GLfloat*) {}
void APIENTRY glColor3i(GLint, GLint, GLint) {}
void APIENTRY glColor3iv(const GLint*) {}
void APIENTRY glColor3s(GLshort, GLshort, GLshort) {}
void APIENTRY glColor3sv(const GLshort*) {}
void APIENTRY glColor3ub(GLubyte, GLubyte, GLubyte) {}
void APIENTRY glColor3ub_float(GLubyte, GLubyte, GLubyte) {}
void APIENTRY glColor3ubv(const GLubyte*) {}
void APIENTRY glColor3ubv_float(const GLubyte*) {}
void APIENTRY glColor3ui(GLuint, GLuint, GLuint) {}
void APIENTRY glColor3uiv(const GLuint*) {}
void APIENTRY glColor3us(GLushort, GLushort, GLushort) {}
void APIENTRY glColor3usv(const GLushort*) {}
void APIENTRY glColor4b(GLbyte, GLbyte, GLbyte, GLbyte) {}
void APIENTRY glColor4b_float(GLbyte, GLbyte, GLbyte, GLbyte) {}
void APIENTRY glColor4bv(const GLbyte*) {}
void APIENTRY glColor4bv_float(const GLbyte*) {}
void APIENTRY glColor4d(GLdouble, GLdouble, GLdouble, GLdouble) {}
void APIENTRY glColor4dv(const GLdouble*) {}
// The four values are dropped without clamping or conversion, and the current colour keeps its
// value.
void APIENTRY glColor4f(GLfloat, GLfloat, GLfloat, GLfloat) {}
void APIENTRY glColor4f_float(GLfloat, GLfloat, GLfloat, GLfloat) {}
void APIENTRY glColor4fv(const GLfloat*) {}
void APIENTRY glColor4fv_float(const GLfloat*) {}
void APIENTRY glColor4i(GLint, GLint, GLint, GLint) {}
void APIENTRY glColor4iv(const GLint*) {}
void APIENTRY glColor4s(GLshort, GLshort, GLshort, GLshort) {}
void APIENTRY glColor4sv(const GLshort*) {}
void APIENTRY glColor4ub(GLubyte, GLubyte, GLubyte, GLubyte) {}
void APIENTRY glColor4ub_float(GLubyte, GLubyte, GLubyte, GLubyte) {}
void APIENTRY glColor4ubv(const GLubyte*) {}
void APIENTRY glColor4ubv_float(const GLubyte*) {}
void APIENTRY glColor4ui(GLuint, GLuint, GLuint, GLuint) {}
void APIENTRY glColor4uiv(const GLuint*) {}
void APIENTRY glColor4us(GLushort, GLushort, GLushort, GLushort) {}
void APIENTRY glColor4usv(const GLushort*) {}
// GLboolean is an unsigned byte, so values other than 0 and 1 can arrive; they are neither
// normalised nor stored.
void APIENTRY glEdgeFlag(GLboolean) {}
void APIENTRY glEdgeFlagv(const GLboolean*) {}
// Flushes nothing and leaves the begin state alone, so a call without a matching glBegin records
// no error.
void APIENTRY glEnd() {}
void APIENTRY glIndexd(GLdouble) {}
void APIENTRY glIndexdv(const GLdouble*) {}
void APIENTRY glIndexf(GLfloat) {}
void APIENTRY glIndexfv(const GLfloat*) {}
void APIENTRY glIndexi(GLint) {}
void APIENTRY glIndexiv(const GLint*) {}
void APIENTRY glIndexs(GLshort) {}
void APIENTRY glIndexsv(const GLshort*) {}
// No integer component is scaled and no length is examined; the current normal stays as it was.
void APIENTRY glNormal3b(GLbyte, GLbyte, GLbyte) {}
void APIENTRY glNormal3bv(const GLbyte*) {}
void APIENTRY glNormal3d(GLdouble, GLdouble, GLdouble) {}
void APIENTRY glNormal3dv(const GLdouble*) {}
void APIENTRY glNormal3f(GLfloat, GLfloat, GLfloat) {}
void APIENTRY glNormal3fv(const GLfloat*) {}
void APIENTRY glNormal3i(GLint, GLint, GLint) {}
void APIENTRY glNormal3iv(const GLint*) {}
void APIENTRY glNormal3s(GLshort, GLshort, GLshort) {}
void APIENTRY glNormal3sv(const GLshort*) {}
// The raster position, with its valid flag and fog distance, keeps what it held before the call.
void APIENTRY glRasterPos2d(GLdouble, GLdouble) {}
void APIENTRY glRasterPos2dv(const GLdouble*) {}
void APIENTRY glRasterPos2f(GLfloat, GLfloat) {}
void APIENTRY glRasterPos2fv(const GLfloat*) {}
void APIENTRY glRasterPos2i(GLint, GLint) {}
void APIENTRY glRasterPos2iv(const GLint*) {}
void APIENTRY glRasterPos2s(GLshort, GLshort) {}
void APIENTRY glRasterPos2sv(const GLshort*) {}
void APIENTRY glRasterPos3d(GLdouble, GLdouble, GLdouble) {}
void APIENTRY glRasterPos3dv(const GLdouble*) {}
void APIENTRY glRasterPos3f(GLfloat, GLfloat, GLfloat) {}
void APIENTRY glRasterPos3fv(const GLfloat*) {}
void APIENTRY glRasterPos3i(GLint, GLint, GLint) {}
void APIENTRY glRasterPos3iv(const GLint*) {}
void APIENTRY glRasterPos3s(GLshort, GLshort, GLshort) {}
void APIENTRY glRasterPos3sv(const GLshort*) {}
void APIENTRY glRasterPos4d(GLdouble, GLdouble, GLdouble, GLdouble) {}
void APIENTRY glRasterPos4dv(const GLdouble*) {}
void APIENTRY glRasterPos4f(GLfloat, GLfloat, GLfloat, GLfloat) {}
void APIENTRY glRasterPos4fv(const GLfloat*) {}
void APIENTRY glRasterPos4i(GLint, GLint, GLint, GLint) {}
void APIENTRY glRasterPos4iv(const GLint*) {}
void APIENTRY glRasterPos4s(GLshort, GLshort, GLshort, GLshort) {}
void APIENTRY glRasterPos4sv(const GLshort*) {}
void APIENTRY glRectd(GLdouble, GLdouble, GLdouble, GLdouble) {}
// Takes two pointers, one for each corner, where the other vector forms here take one array.
// Neither corner is read.
void APIENTRY glRectdv(const GLdouble*, const GLdouble*) {}
void APIENTRY glRectf(GLfloat, GLfloat, GLfloat, GLfloat) {}
void APIENTRY glRectfv(const GLfloat*, const GLfloat*) {}
void APIENTRY glRecti(GLint, GLint, GLint, GLint) {}
void APIENTRY glRectiv(const GLint*, const GLint*) {}
void APIENTRY glRects(GLshort, GLshort, GLshort, GLshort) {}
void APIENTRY glRectsv(const GLshort*, const GLshort*) {}
// Writes no component, so the ones a short form leaves out get no defaults either, and the current
// texture coordinate stays whole.
void APIENTRY glTexCoord1d(GLdouble) {}
void APIENTRY glTexCoord1dv(const GLdouble*) {}
void APIENTRY glTexCoord1f(GLfloat) {}
void APIENTRY glTexCoord1fv(const GLfloat*) {}
void APIENTRY glTexCoord1i(GLint) {}
void APIENTRY glTexCoord1iv(const GLint*) {}
void APIENTRY glTexCoord1s(GLshort) {}
void APIENTRY glTexCoord1sv(const GLshort*) {}
void APIENTRY glTexCoord2d(GLdouble, GLdouble) {}
void APIENTRY glTexCoord2dv(const GLdouble*) {}
void APIENTRY glTexCoord2f(GLfloat, GLfloat) {}
void APIENTRY glTexCoord2fv(const GLfloat*) {}
void APIENTRY glTexCoord2i(GLint, GLint) {}
void APIENTRY glTexCoord2iv(const GLint*) {}
void APIENTRY glTexCoord2s(GLshort, GLshort) {}
void APIENTRY glTexCoord2sv(const GLshort*) {}
void APIENTRY glTexCoord3d(GLdouble, GLdouble, GLdouble) {}
void APIENTRY glTexCoord3dv(const GLdouble*) {}
void APIENTRY glTexCoord3f(GLfloat, GLfloat, GLfloat) {}
void APIENTRY glTexCoord3fv(const GLfloat*) {}
void APIENTRY glTexCoord3i(GLint, GLint, GLint) {}
void APIENTRY glTexCoord3iv(const GLint*) {}
void APIENTRY glTexCoord3s(GLshort, GLshort, GLshort) {}
void APIENTRY glTexCoord3sv(const GLshort*) {}
void APIENTRY glTexCoord4d(GLdouble, GLdouble, GLdouble, GLdouble) {}
void APIENTRY glTexCoord4dv(const GLdouble*) {}
void APIENTRY glTexCoord4f(GLfloat, GLfloat, GLfloat, GLfloat) {}
void APIENTRY glTexCoord4fv(const GLfloat*) {}
void APIENTRY glTexCoord4i(GLint, GLint, GLint, GLint) {}
void APIENTRY glTexCoord4iv(const GLint*) {}
void APIENTRY glTexCoord4s(GLshort, GLshort, GLshort, GLshort) {}
void APIENTRY glTexCoord4sv(const GLshort*) {}
// Adds nothing to the batch, so its count does not grow and no flush follows, however many
// vertices are given.
void APIENTRY glVertex2d(GLdouble, GLdouble) {}
void APIENTRY glVertex2dv(const GLdouble*) {}
void APIENTRY glVertex2f(GLfloat, GLfloat) {}
void APIENTRY glVertex2fv(const GLfloat*) {}
void APIENTRY glVertex2i(GLint, GLint) {}
void APIENTRY glVertex2iv(const GLint*) {}
void APIENTRY glVertex2s(GLshort, GLshort) {}
void APIENTRY glVertex2sv(const GLshort*) {}
void APIENTRY glVertex3d(GLdouble, GLdouble, GLdouble) {}
void APIENTRY glVertex3dv(const GLdouble*) {}
void APIENTRY glVertex3f(GLfloat, GLfloat, GLfloat) {}
void APIENTRY glVertex3fv(const GLfloat*) {}
void APIENTRY glVertex3i(GLint, GLint, GLint) {}
void APIENTRY glVertex3iv(const GLint*) {}
void APIENTRY glVertex3s(GLshort, GLshort, GLshort) {}
void APIENTRY glVertex3sv(const GLshort*) {}
// On 32-bit Windows APIENTRY is stdcall, where the called function removes its own arguments from
// the stack. Even an empty body therefore needs the exact parameter list: four doubles are 32
// bytes, and a mismatch with the caller's pointer type would leave the stack pointer wrong.
void APIENTRY glVertex4d(GLdouble, GLdouble, GLdouble, GLdouble) {}
void APIENTRY glVertex4dv(const GLdouble*) {}
void APIENTRY glVertex4f(GLfloat, GLfloat, GLfloat, GLfloat) {}
void APIENTRY glVertex4fv(const GLfloat*) {}
void APIENTRY glVertex4i(GLint, GLint, GLint, GLint) {}
void APIENTRY glVertex4iv(const GLint*) {}
void APIENTRY glVertex4s(GLshort, GLshort, GLshort, GLshort) {}
void APIENTRY glVertex4sv(const GLshort*) {}
// Under stdcall a byte argument still fills a whole 4-byte stack slot, yet the type must stay
// GLubyte to match the declared signature.
void APIENTRY glIndexub(GLubyte) {}
void APIENTRY glIndexubv(const GLubyte*) {}
// The distance is dropped, so the current fog coordinate keeps its value in this form and in the
// three that follow.
void APIENTRY glFogCoorddEXT_impl(GLdouble) {}
void APIENTRY glFogCoorddvEXT_impl(const GLdouble*) {}
void APIENTRY glFogCoordfEXT_impl(GLfloat) {}
void APIENTRY glFogCoordfvEXT_impl(const GLfloat*) {}

}  // namespace zephrel
