// Empty stand-ins for what this folder does not have yet.
#include "dlist/dlist.h"
#include "gl/context.h"
#include "gl/entry_points.h"

namespace zephrel {

// Does nothing and keeps no state: context set-up reports success, glGenLists returns 0, which
// names no list, and glIsList answers GL_FALSE for whatever name it is given.
bool dlist_context_init(GLContext*) { return true; }
void dlist_context_release(GLContext*) {}
void dlist_share(GLContext*, GLContext*) {}
void APIENTRY glNewList(GLuint, GLenum) {}
void APIENTRY glEndList() {}
void APIENTRY glCallList(GLuint) {}
void APIENTRY glCallLists(GLsizei, GLenum, const void*) {}
void APIENTRY glDeleteLists(GLuint, GLsizei) {}
GLuint APIENTRY glGenLists(GLsizei) { return {}; }
void APIENTRY glListBase(GLuint) {}
GLboolean APIENTRY glIsList(GLuint) { return {}; }
constinit const DispatchTable compile_dispatch_table{};

}  // namespace zephrel
