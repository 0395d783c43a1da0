// The display-list state of a context.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gl/api/types.h"

namespace zephrel {

struct Arena;
struct DisplayListOp;
struct NameSpace;

// The list that is being compiled.
struct ListBuild {
  DisplayListOp* head;
  DisplayListOp* tail;
};

struct ListState {
  NameSpace* names;
  GLuint base;
  GLenum mode;
  GLuint compiling;  // the name of the list that is being compiled, or 0
  Arena* arena;
  ListBuild build;

  int nesting;
  bool nesting_exceeded;  // then no list is entered until the outermost call returns

  // Where a captured primitive's arrays are completed with this call's current attributes.
  uint8_t* scratch;
  size_t scratch_size;
};

}  // namespace zephrel
