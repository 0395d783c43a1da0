// What the commands with a parameter name have in common. T is GLfloat or GLint.
#pragma once

#include <type_traits>

#include "base/rounding.h"
#include "gl/api/types.h"
#include "gl/context.h"

namespace zephrel {

template <class T>
constexpr GLenum to_enum(T value) {
  if constexpr (std::is_floating_point_v<T>) return static_cast<GLenum>(truncate_to_int(value));
  return static_cast<GLenum>(value);
}

// Whether a command's scalar form may go on to its vector form; records the error when it may not.
inline bool accept_scalar(bool takes_one_value) {
  if (!context_outside_begin()) return false;
  if (!takes_one_value) gl_record_error(GL_INVALID_ENUM);
  return takes_one_value;
}

}  // namespace zephrel
