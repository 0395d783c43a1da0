// Which formats and types of client images go together. Each check returns the error to record, or GL_NO_ERROR.
#pragma once

#include "gl/api/types.h"

namespace zephrel {

constexpr bool is_color_format(GLenum format) {
  return (format >= GL_RED && format <= GL_LUMINANCE_ALPHA) || format == GL_ABGR_EXT || format == GL_BGR_EXT ||
         format == GL_BGRA_EXT;
}

// For a format that is accepted.
constexpr GLenum check_pixel_type(GLenum format, GLenum type) {
  if (type >= GL_BYTE && type <= GL_FLOAT) return GL_NO_ERROR;
  if (type == GL_BITMAP) return format == GL_COLOR_INDEX || format == GL_STENCIL_INDEX ? GL_NO_ERROR : GL_INVALID_ENUM;
  if (type < GL_UNSIGNED_BYTE_3_3_2_EXT || type > GL_UNSIGNED_INT_10_10_10_2_EXT) return GL_INVALID_ENUM;
  const bool fits = type == GL_UNSIGNED_BYTE_3_3_2_EXT
                        ? format == GL_RGB || format == GL_BGR_EXT
                        : format == GL_RGBA || format == GL_ABGR_EXT || format == GL_BGRA_EXT;
  return fits ? GL_NO_ERROR : GL_INVALID_OPERATION;
}

constexpr GLenum check_format_and_type(GLenum format, GLenum type) {
  const bool known = is_color_format(format) || (format >= GL_COLOR_INDEX && format <= GL_DEPTH_COMPONENT);
  return known ? check_pixel_type(format, type) : GL_INVALID_ENUM;
}

}  // namespace zephrel
