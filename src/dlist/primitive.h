// Captured primitives: a glBegin to glEnd of a list that is drawn from arrays, in one batch, with no call per vertex.
#pragma once

#include <array>

#include "dlist/op.h"

namespace zephrel {

struct CapturedArrays;

// What may be set between the vertices of such a primitive. All but the colour index are captured.
enum ListAttribute { list_normal, list_texcoord, list_color, list_edge_flag, list_index, list_attribute_count };

// Only `arrays` ever changes, once and atomically, so any number of runs and threads can share a record.
struct PrimitiveRecord {
  const StreamOp* begin;
  const StreamOp* end;  // behind its glEnd
  int count;

  // For each attribute, how many vertices come before the primitive first sets it, and the op that sets it last.
  std::array<int, list_attribute_count> leading;
  std::array<const StreamOp*, list_attribute_count> last_set;

  CapturedArrays* arrays;  // null until the first batched run
};

// Whether the ops from `begin` on, which is a glBegin, are such a primitive; then describes it.
bool dlist_find_primitive(const StreamOp* begin, const StreamOp* stream_end, PrimitiveRecord* record);

// Has all the effects of the primitive's ops. False, with nothing done, when the state or the memory does not allow it.
bool dlist_batch_draw_primitive(GLContext* gc, PrimitiveRecord& record);

void dlist_primitive_free_arrays(GLContext* gc, PrimitiveRecord& record);

}  // namespace zephrel
