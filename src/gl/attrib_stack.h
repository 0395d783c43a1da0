// The stacks of glPushAttrib and glPushClientAttrib. A level's record is allocated at its first use and kept.
#pragma once

#include <array>

#include "gl/limits.h"

namespace zephrel {

struct AttribRecord;
struct ClientAttribRecord;
struct GLContext;

template <class Record, int Depth>
struct AttribStack {
  std::array<Record*, Depth> records;
  int depth;
};

struct AttribStacks {
  AttribStack<AttribRecord, limits::attrib_stack_depth> server;
  AttribStack<ClientAttribRecord, limits::client_attrib_stack_depth> client;
};

void free_attrib_stacks(GLContext* gc);

}  // namespace zephrel
