// Finalising, running and destroying a display list.
#include "dlist/list.h"

#include <cstring>

#include "base/unaligned.h"
#include "dlist/merge_materials.h"
#include "dlist/primitive.h"
#include "gl/context.h"
#include "gl/memory.h"

namespace zephrel {

namespace {

// What a name without a list runs.
constinit DisplayList empty_display_list{{1}, 0, nullptr, 0};

void dlist_release(GLContext* gc, NamedObject* object) {
  if (--object->refcount == 0) dlist_destroy(gc, static_cast<DisplayList*>(object));
}

std::span<PrimitiveRecord> primitives_of(const DisplayList& list) { return {list.primitives, list.primitive_count}; }

// Returns how many there are; `out` may be null.
size_t find_primitives(const DisplayList& list, PrimitiveRecord* out) {
  size_t count = 0;
  for (const StreamOp* op = list.begin(); op != list.end();) {
    PrimitiveRecord record;
    if (is_begin(op->opcode) && dlist_find_primitive(op, list.end(), &record)) {
      if (out) out[count] = record;
      ++count;
      op = record.end;
    } else {
      op = op->next();
    }
  }
  return count;
}

// Returns where it stopped, which lies beyond `end` when the op before it began a drawing command that was refused.
[[gnu::always_inline]] inline const StreamOp* run_ops(GLContext* gc, const StreamOp* op, const StreamOp* end) {
  while (op < end) {
    if (op->opcode == ListOpcode::drawing_command && gc->begin_state == BeginState::inside) [[unlikely]] {
      gl_record_error(GL_INVALID_OPERATION);
      op = reinterpret_cast<const StreamOp*>(op->next()->bytes() + load_unaligned<uint32_t>(op->arguments()));
      continue;
    }
    op->execute(gc, *op);
    op = op->next();
  }
  return op;
}

// Batching costs memory, and a list is complete without it.
void prepare_batching(GLContext* gc, DisplayList& list) {
  const size_t count = find_primitives(list, nullptr);
  if (count == 0 || gc->services.low_memory()) return;
  list.primitives = allocate<PrimitiveRecord>(gc, count);
  if (list.primitives) list.primitive_count = find_primitives(list, list.primitives);
}

}  // namespace

constinit const NameKind display_list_kind{&empty_display_list, dlist_release};

DisplayList* dlist_finalize(GLContext* gc, const ListBuild& build) {
  // The ops are all in memory, so their sum cannot wrap.
  size_t bytes = 0;
  for (const DisplayListOp* op = build.head; op; op = op->next) bytes += op->op.size;

  auto* list = static_cast<DisplayList*>(gc->services.alloc(gc, sizeof(DisplayList) + bytes));
  if (!list) {
    for (const DisplayListOp* op = build.head; op; op = op->next) dlist_release_merged_material(gc, op->op);
    gl_record_error(GL_OUT_OF_MEMORY);
    return nullptr;
  }
  for (const DisplayListOp* op = build.head; op; op = op->next) {
    std::memcpy(reinterpret_cast<uint8_t*>(list + 1) + list->stream_bytes, op->op.bytes(), op->op.size);
    list->stream_bytes += op->op.size;
  }
  prepare_batching(gc, *list);
  return list;
}

void dlist_run(GLContext* gc, const DisplayList& list) {
  const StreamOp* cursor = list.begin();
  for (PrimitiveRecord& record : primitives_of(list)) {
    cursor = run_ops(gc, cursor, record.begin);
    if (cursor == record.begin && dlist_batch_draw_primitive(gc, record)) cursor = record.end;
  }
  run_ops(gc, cursor, list.end());
}

void dlist_destroy(GLContext* gc, DisplayList* list) {
  for (const StreamOp* op = list->begin(); op != list->end(); op = op->next()) dlist_release_merged_material(gc, *op);
  for (PrimitiveRecord& record : primitives_of(*list)) dlist_primitive_free_arrays(gc, record);
  deallocate(gc, list->primitives);
  deallocate(gc, list);
}

}  // namespace zephrel
