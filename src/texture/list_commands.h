// What display lists need of the texture commands beyond their entry points.
#pragma once

#include "gl/api/types.h"
#include "pixel/state.h"

namespace zephrel {

struct GLContext;

// The immediate commands, for pixels in tight_store_modes.
void tex_image_1d_from_list(GLenum target, GLint level, GLint internal_format, GLsizei width, GLint border,
                            GLenum format, GLenum type, const void* pixels);
void tex_image_2d_from_list(GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height,
                            GLint border, GLenum format, GLenum type, const void* pixels);
void tex_sub_image_1d_from_list(GLenum target, GLint level, GLint x, GLsizei width, GLenum format, GLenum type,
                                const void* pixels);
void tex_sub_image_2d_from_list(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                                GLenum format, GLenum type, const void* pixels);

// Each returns the error that its command would record now, or GL_NO_ERROR. The blocks of a compressed image know no
// store modes and the level may have changed since, so a list runs those commands through their entry points.
GLenum compressed_image_check_args(const GLContext* gc, GLenum target, GLint level, GLenum internal_format,
                                   GLsizei width, GLsizei height, GLint border, GLsizei image_size);
GLenum compressed_subimage_check_args(const GLContext* gc, GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                                      GLsizei height, GLenum format, GLsizei image_size);
GLenum color_table_check_args(GLenum target, GLenum internal_format, GLsizei width, GLenum format, GLenum type);
GLenum color_subtable_check_args(GLenum target, GLsizei start, GLsizei count, GLenum format, GLenum type);

// For arguments that have passed their check. An internal format of 0 stands for a table that was too large.
void store_color_table(GLContext* gc, GLenum target, GLenum internal_format, GLsizei width, GLenum format, GLenum type,
                       const void* table, const PixelStoreModes& modes);
void store_color_subtable(GLContext* gc, GLenum target, GLsizei start, GLsizei count, GLenum format, GLenum type,
                          const void* data, const PixelStoreModes& modes);

}  // namespace zephrel
