// The display-list state of a context.
#pragma once

#include "gl/api/types.h"

namespace zephrel {

struct Arena;
struct NameSpace;

struct ListState {
  NameSpace* names;
  GLuint base;
  GLenum mode;
  GLuint compiling;  // the name of the list that is being compiled, or 0
  Arena* arena;
};

}  // namespace zephrel
