// Making and linking the ops of the list under construction.
#include "dlist/op.h"

#include "gl/arena.h"
#include "gl/context.h"

namespace zephrel {

namespace {

// Sizes up to this cannot wrap in 32 bits.
constexpr uint64_t max_data_bytes = 0x7FFFFFFC;

constexpr size_t padded(size_t bytes) { return (bytes + op_alignment - 1) / op_alignment * op_alignment; }

template <GLenum Code>
void raise_error(GLContext*, const StreamOp&) {
  gl_record_error(Code);
}

constexpr ExecuteFn dlist_exec_invalid_value = raise_error<GL_INVALID_VALUE>;
constexpr ExecuteFn dlist_exec_invalid_enum = raise_error<GL_INVALID_ENUM>;
constexpr ExecuteFn dlist_exec_invalid_operation = raise_error<GL_INVALID_OPERATION>;
constexpr ExecuteFn dlist_exec_table_too_large = raise_error<GL_TABLE_TOO_LARGE_EXT>;

template <ListOpcode Opcode, ExecuteFn Raise>
void record_error_op(GLContext* gc) {
  if (DisplayListOp* op = dlist_alloc_op(gc, Opcode, Raise, 0, false, 0)) dlist_append_op(gc, op);
}

constexpr auto dlist_record_invalid_value = record_error_op<ListOpcode::invalid_value, dlist_exec_invalid_value>;
constexpr auto dlist_record_invalid_enum = record_error_op<ListOpcode::invalid_enum, dlist_exec_invalid_enum>;
constexpr auto dlist_record_invalid_operation =
    record_error_op<ListOpcode::invalid_operation, dlist_exec_invalid_operation>;

}  // namespace

DisplayListOp* dlist_alloc_op(GLContext* gc, ListOpcode opcode, ExecuteFn execute, size_t argument_bytes, bool has_data,
                              uint64_t data_bytes) {
  if (!has_data) data_bytes = 0;
  const size_t data_offset = sizeof(StreamOp) + padded(argument_bytes);
  const size_t size = data_offset + padded(static_cast<size_t>(data_bytes));
  void* block =
      data_bytes <= max_data_bytes ? arena_alloc(gc->lists.list_arena, offsetof(DisplayListOp, op) + size) : nullptr;
  if (!block) {
    gl_record_error(GL_OUT_OF_MEMORY);
    return nullptr;
  }
  auto* op = static_cast<DisplayListOp*>(block);
  *op = {nullptr, {execute, static_cast<uint32_t>(size), opcode, static_cast<uint16_t>(has_data ? data_offset : 0)}};
  return op;
}

void dlist_append_op(GLContext* gc, DisplayListOp* op) {
  if (gc->lists.list_mode == GL_COMPILE_AND_EXECUTE) op->op.execute(gc, op->op);
  ListBuild& build = gc->lists.build;
  (build.tail ? build.tail->next : build.head) = op;
  build.tail = op;
}

void dlist_record_error(GLenum code) {
  GLContext* gc = current_context();
  switch (code) {
    case GL_INVALID_VALUE: return dlist_record_invalid_value(gc);
    case GL_INVALID_ENUM: return dlist_record_invalid_enum(gc);
    case GL_TABLE_TOO_LARGE_EXT: return record_error_op<ListOpcode::table_too_large, dlist_exec_table_too_large>(gc);
    default: return dlist_record_invalid_operation(gc);
  }
}

}  // namespace zephrel
