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
  NameSpace* list_namespace;
  GLuint base;
  GLenum list_mode;
  GLuint list_compiling;  // the name of the list that is being compiled, or 0
  Arena* list_arena;
  ListBuild build;

  int list_nesting;
  bool nesting_exceeded;  // then no list is entered until the outermost call returns

  // Where a captured primitive's arrays are completed with this call's current attributes.
  uint8_t* scratch;
  size_t scratch_size;
};

}  // namespace zephrel
