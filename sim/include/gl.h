/* OpenGL 1.1 for applications of the simulated machine. Extension commands come from wglGetProcAddress. */
#ifndef ZSIM_GL_H
#define ZSIM_GL_H

#include "../../src/gl/api/commands.h"
#include "../../src/gl/api/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ZSIM_DECLARE_COMMAND(result, name, parameters, arguments) result APIENTRY name parameters;
GL_CORE_COMMANDS(ZSIM_DECLARE_COMMAND)
#undef ZSIM_DECLARE_COMMAND

/* The type of each extension command: glLockArraysEXT_fn and so on. */
#define ZSIM_DECLARE_TYPE(result, name, parameters, arguments) typedef result(APIENTRY* name##_fn) parameters;
GL_EXTENSION_COMMANDS(ZSIM_DECLARE_TYPE)
#undef ZSIM_DECLARE_TYPE

#ifdef __cplusplus
}
#endif

#endif
