// Making and linking the ops of the list under construction.
#include "dlist/op.h"

#include "base/unaligned.h"
#include "dlist/dlist.h"
#include "gl/arena.h"
#include "gl/context.h"

namespace zephrel {

namespace {

// Sizes up to this cannot wrap in 32 bits.
constexpr uint64_t max_data_bytes = 0x7FFFFFFC;

// Rounds up to a whole number of units: if op_alignment were 8, 13 bytes would become 16, and 0
// would stay 0.
constexpr size_t padded(size_t bytes) { return (bytes + op_alignment - 1) / op_alignment * op_alignment; }

// The code is a template argument so that the lambda captures nothing and can be used as an
// ExecuteFn.
template <GLenum Code>
void record_deferred_error(ListOpcode opcode) {
  GLContext* gc = current_context();
  const ExecuteFn raise = [](GLContext*, const StreamOp&) { gl_record_error(Code); };
  if (DisplayListOp* op = dlist_alloc_op(gc, opcode, raise, 0, false, 0)) dlist_append_op(gc, op);
}

}  // namespace

DisplayListOp* dlist_alloc_op(GLContext* gc, ListOpcode opcode, ExecuteFn execute, size_t argument_bytes, bool has_data,
                              uint64_t data_bytes) {
  if (!has_data) data_bytes = 0;
  // The header comes first, then the padded arguments, then the padded payload. An offset past the
  // header is never 0, which leaves 0 free to mean that there is no payload.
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
  // The op runs as soon as it is appended in this mode, so its arguments and payload must be
  // complete by then.
  if (gc->lists.list_mode == GL_COMPILE_AND_EXECUTE) op->op.execute(gc, op->op);
  ListBuild& build = gc->lists.build;
  (build.tail ? build.tail->next : build.head) = op;
  build.tail = op;
}

void dlist_record_error(GLenum code) {
  switch (code) {
    case GL_INVALID_VALUE: return record_deferred_error<GL_INVALID_VALUE>(ListOpcode::invalid_value);
    case GL_INVALID_ENUM: return record_deferred_error<GL_INVALID_ENUM>(ListOpcode::invalid_enum);
    case GL_TABLE_TOO_LARGE_EXT: return record_deferred_error<GL_TABLE_TOO_LARGE_EXT>(ListOpcode::table_too_large);
    // Any code without a case of its own is recorded as GL_INVALID_OPERATION.
    default: return record_deferred_error<GL_INVALID_OPERATION>(ListOpcode::invalid_operation);
  }
}

RecordedDrawing::RecordedDrawing(GLContext* gc) : mark_(nullptr) {
  if (!gc->lists.list_compiling) return;
  // The run looks at it before the ops that follow; on its own it does nothing.
  const ExecuteFn nothing = [](GLContext*, const StreamOp&) {};
  mark_ = dlist_alloc_op(gc, ListOpcode::drawing_command, nothing, sizeof(uint32_t), false, 0);
  if (mark_) dlist_append_op(gc, mark_);
}

RecordedDrawing::~RecordedDrawing() {
  if (!mark_) return;
  uint32_t bytes = 0;
  // Counts the ops appended since the mark, as they will lie end to end in the finished stream.
  // Ops of 48 and 64 bytes store 112, and run_ops skips that far beyond the mark when it refuses
  // the drawing.
  for (const DisplayListOp* op = mark_->next; op; op = op->next) bytes += op->op.size;
  store_unaligned(mark_->arguments(), 0, bytes);
}

}  // namespace zephrel
