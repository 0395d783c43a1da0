// A finished display list.
#pragma once

#include <span>

#include "dlist/op.h"
#include "dlist/state.h"
#include "gl/names.h"

namespace zephrel {

struct PrimitiveRecord;

// Its stream follows it in the same block, and can replay every command. A batched run walks the same stream and
// steps over each primitive that it draws from captured arrays.
struct alignas(op_alignment) DisplayList : NamedObject {
  size_t stream_bytes;
  PrimitiveRecord* primitives;
  size_t primitive_count;

  const StreamOp* begin() const { return reinterpret_cast<const StreamOp*>(this + 1); }
  const StreamOp* end() const {
    return reinterpret_cast<const StreamOp*>(reinterpret_cast<const uint8_t*>(this + 1) + stream_bytes);
  }
};

extern const NameKind display_list_kind;

// Takes over what the ops hold. Null after recording GL_OUT_OF_MEMORY.
DisplayList* dlist_finalize(GLContext* gc, const ListBuild& build);
void dlist_run(GLContext* gc, const DisplayList& list);
void dlist_destroy(GLContext* gc, DisplayList* list);

// The error that glCallLists records for these arguments, or GL_NO_ERROR.
GLenum call_lists_check_args(GLsizei n, GLenum type);

}  // namespace zephrel
