// One recorded command, as it lies in a list's stream and, behind a link, in the list under construction.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dlist/opcodes.h"
#include "gl/api/types.h"

namespace zephrel {

struct GLContext;
struct StreamOp;

using ExecuteFn = void (*)(GLContext* gc, const StreamOp& op);

inline constexpr size_t op_alignment = 8;

// The command's plain arguments follow it, and then what its pointer argument pointed to.
struct alignas(op_alignment) StreamOp {
  ExecuteFn execute;
  uint32_t size;  // all of that, a multiple of op_alignment
  ListOpcode opcode;
  uint16_t data_offset;  // 0 when the pointer was null

  const uint8_t* arguments() const { return bytes() + sizeof(StreamOp); }
  const void* data() const { return data_offset ? bytes() + data_offset : nullptr; }
  const StreamOp* next() const { return reinterpret_cast<const StreamOp*>(bytes() + size); }
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
};

struct DisplayListOp {
  DisplayListOp* next;
  StreamOp op;

  uint8_t* arguments() { return reinterpret_cast<uint8_t*>(this + 1); }
  void* data() { return arguments() + (op.data_offset - sizeof(StreamOp)); }
};

// Null after recording GL_OUT_OF_MEMORY. Without `has_data` the op replays a null pointer.
DisplayListOp* dlist_alloc_op(GLContext* gc, ListOpcode opcode, ExecuteFn execute, size_t argument_bytes, bool has_data,
                              uint64_t data_bytes);

// Links a finished op, after running it in GL_COMPILE_AND_EXECUTE mode.
void dlist_append_op(GLContext* gc, DisplayListOp* op);

// Records an op that raises the error each time that it runs.
void dlist_record_error(GLenum code);

}  // namespace zephrel
