/* The scalar types of OpenGL and the calling convention of its commands. */
#pragma once

#include "tokens.h"

#ifndef APIENTRY
#ifdef __i386__
#define APIENTRY __attribute__((__stdcall__))
#else
#define APIENTRY
#endif
#endif

typedef unsigned int GLenum;
typedef unsigned char GLboolean;
typedef unsigned int GLbitfield;
typedef signed char GLbyte;
typedef short GLshort;
typedef int GLint;
typedef int GLsizei;
typedef unsigned char GLubyte;
typedef unsigned short GLushort;
typedef unsigned int GLuint;
typedef float GLfloat;
typedef float GLclampf;
typedef double GLdouble;
typedef double GLclampd;
typedef void GLvoid;
