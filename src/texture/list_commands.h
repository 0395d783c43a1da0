// The checks that a display list makes of a texture command before it records it.
#pragma once

#include "gl/api/types.h"

namespace zephrel {

struct GLContext;

bool is_block_image_size(GLsizei image_size, GLenum format, GLsizei width, GLsizei height);

// Each returns the error that its command would record, or GL_NO_ERROR.
GLenum compressed_image_check_args(const GLContext* gc, GLenum target, GLint level, GLenum internal_format,
                                   GLsizei width, GLsizei height, GLint border, GLsizei image_size);
GLenum color_table_check_args(GLenum target, GLenum internal_format, GLsizei width, GLenum format, GLenum type);
GLenum color_subtable_check_args(GLenum target, GLsizei start, GLsizei count, GLenum format, GLenum type);

}  // namespace zephrel
