// The eight functions of the alpha and depth tests.
#pragma once

#include <cstdint>

#include "gl/api/types.h"

namespace zephrel {

// Decides a comparison named by its GL token, with the value on the left. The count is 8 because
// the tokens run without a gap from 0x0200 to 0x0207.
inline constexpr int compare_function_count = GL_ALWAYS - GL_NEVER + 1;

constexpr bool compare(GLenum func, uint32_t value, uint32_t reference) {
  switch (func) {
    case GL_NEVER: return false;
    case GL_LESS: return value < reference;
    case GL_EQUAL: return value == reference;
    case GL_LEQUAL: return value <= reference;
    case GL_GREATER: return value > reference;
    case GL_NOTEQUAL: return value != reference;
    case GL_GEQUAL: return value >= reference;
    // GL_ALWAYS ends here.
    default: return true;
  }
}

}  // namespace zephrel
