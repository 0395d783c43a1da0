// Empty stand-ins for what this folder does not have yet.
#include "gl/context.h"
#include "gl/entry_points.h"
#include "texture/texture.h"

namespace zephrel {

// Defines the texture entry points and the texture hooks of a context as bodies that do nothing,
// so that code which calls them links and runs. No call reads its arguments, changes state or
// records a GL error, so no order among them matters. Functions with a result return a fixed one:
// true here, which tells the caller that setup succeeded, and a zero value elsewhere.
bool init_texture_state(GLContext*) { return true; }
void reset_texture_defaults(GLContext*) {}
// There is nothing to release, as init_texture_state allocates nothing.
void free_texture_state(GLContext*) {}
void share_texture_namespace(GLContext*, GLContext*) {}
void validate_texture_enable(GLContext*) {}
void update_texture_regs(GLContext*) {}
void pick_texture_procs(GLContext*) {}
void texture_prepare_draw(GLContext*) {}
void evict_all_textures(GLContext*) {}
void texture_write_back_all(GLContext*) {}
// The empty braces give 0, which in GL names the default texture.
GLuint bound_texture_name(const GLContext*, GLenum) { return {}; }
// Nothing is written to the record, and restore_texture_attributes reads nothing from it. The two
// have to be filled in together: a working restore would read bindings that were never saved.
void save_texture_attributes(GLContext*, TextureAttributes*) {}
void restore_texture_attributes(GLContext*, const TextureAttributes&) {}
void APIENTRY glTexParameterf(GLenum, GLenum, GLfloat) {}
void APIENTRY glTexParameterfv(GLenum, GLenum, const GLfloat*) {}
void APIENTRY glTexParameteri(GLenum, GLenum, GLint) {}
void APIENTRY glTexParameteriv(GLenum, GLenum, const GLint*) {}
void APIENTRY glTexImage1D(GLenum, GLint, GLint, GLsizei, GLint, GLenum, GLenum, const void*) {}
void APIENTRY glTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) {}
void APIENTRY glTexEnvf(GLenum, GLenum, GLfloat) {}
void APIENTRY glTexEnvfv(GLenum, GLenum, const GLfloat*) {}
void APIENTRY glTexEnvi(GLenum, GLenum, GLint) {}
void APIENTRY glTexEnviv(GLenum, GLenum, const GLint*) {}
void APIENTRY glTexGend(GLenum, GLenum, GLdouble) {}
void APIENTRY glTexGendv(GLenum, GLenum, const GLdouble*) {}
void APIENTRY glTexGenf(GLenum, GLenum, GLfloat) {}
void APIENTRY glTexGenfv(GLenum, GLenum, const GLfloat*) {}
void APIENTRY glTexGeni(GLenum, GLenum, GLint) {}
void APIENTRY glTexGeniv(GLenum, GLenum, const GLint*) {}
// `out` is not written. The caller keeps what was in its variable, so only one set beforehand has
// a defined value.
void APIENTRY glGetTexEnvfv(GLenum, GLenum, GLfloat*) {}
void APIENTRY glGetTexEnviv(GLenum, GLenum, GLint*) {}
void APIENTRY glGetTexGendv(GLenum, GLenum, GLdouble*) {}
void APIENTRY glGetTexGenfv(GLenum, GLenum, GLfloat*) {}
void APIENTRY glGetTexGeniv(GLenum, GLenum, GLint*) {}
void APIENTRY glGetTexImage(GLenum, GLint, GLenum, GLenum, void*) {}
void APIENTRY glGetTexParameterfv(GLenum, GLenum, GLfloat*) {}
void APIENTRY glGetTexParameteriv(GLenum, GLenum, GLint*) {}
void APIENTRY glGetTexLevelParameterfv(GLenum, GLint, GLenum, GLfloat*) {}
void APIENTRY glGetTexLevelParameteriv(GLenum, GLint, GLenum, GLint*) {}
void APIENTRY glBindTexture(GLenum, GLuint) {}
// GL_FALSE says that not all the textures are resident. The array keeps the caller's contents, so
// it does not tell which ones.
GLboolean APIENTRY glAreTexturesResident(GLsizei, const GLuint*, GLboolean*) { return {}; }
void APIENTRY glCopyTexImage1D(GLenum, GLint, GLenum, GLint, GLint, GLsizei, GLint) {}
void APIENTRY glCopyTexImage2D(GLenum, GLint, GLenum, GLint, GLint, GLsizei, GLsizei, GLint) {}
void APIENTRY glCopyTexSubImage1D(GLenum, GLint, GLint, GLint, GLint, GLsizei) {}
void APIENTRY glCopyTexSubImage2D(GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei) {}
void APIENTRY glDeleteTextures(GLsizei, const GLuint*) {}
// No names are handed out: the array keeps its old contents.
void APIENTRY glGenTextures(GLsizei, GLuint*) {}
// GL_FALSE for each name, which agrees with glGenTextures handing out none.
GLboolean APIENTRY glIsTexture(GLuint) { return {}; }
void APIENTRY glPrioritizeTextures(GLsizei, const GLuint*, const GLfloat*) {}
void APIENTRY glTexSubImage1D(GLenum, GLint, GLint, GLsizei, GLenum, GLenum, const void*) {}
void APIENTRY glTexSubImage2D(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*) {}
void APIENTRY glColorSubTableEXT_impl(GLenum, GLsizei, GLsizei, GLenum, GLenum, const void*) {}
void APIENTRY glColorTableEXT_impl(GLenum, GLenum, GLsizei, GLenum, GLenum, const void*) {}
void APIENTRY glCopyColorTableEXT_impl(GLenum, GLenum, GLint, GLint, GLsizei) {}
void APIENTRY glGetColorTableEXT_impl(GLenum, GLenum, GLenum, void*) {}
void APIENTRY glGetColorTableParameterfvEXT_impl(GLenum, GLenum, GLfloat*) {}
void APIENTRY glGetColorTableParameterivEXT_impl(GLenum, GLenum, GLint*) {}
// APIENTRY and the full parameter list matter even for an empty body: on 32-bit Windows the called
// function removes its arguments from the stack, so a wrong list would unbalance it.
void APIENTRY glCompressedTexImage3DARB_impl(GLenum, GLint, GLenum, GLsizei, GLsizei, GLsizei, GLint, GLsizei,
                                             const void*) {}
void APIENTRY glCompressedTexImage2DARB_impl(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*) {}
void APIENTRY glCompressedTexImage1DARB_impl(GLenum, GLint, GLenum, GLsizei, GLint, GLsizei, const void*) {}
void APIENTRY glCompressedTexSubImage3DARB_impl(GLenum, GLint, GLint, GLint, GLint, GLsizei, GLsizei, GLsizei, GLenum,
                                                GLsizei, const void*) {}
void APIENTRY glCompressedTexSubImage2DARB_impl(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLsizei,
                                                const void*) {}
void APIENTRY glCompressedTexSubImage1DARB_impl(GLenum, GLint, GLint, GLsizei, GLenum, GLsizei, const void*) {}
void APIENTRY glGetCompressedTexImageARB_impl(GLenum, GLint, void*) {}

}  // namespace zephrel
