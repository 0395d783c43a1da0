// Turning each run of material commands into one op, which derives the lighting state once.
#pragma once

#include "dlist/op.h"
#include "dlist/state.h"

namespace zephrel {

// Out of memory is recorded, and leaves the rest of the list unmerged.
void dlist_merge_materials(GLContext* gc, ListBuild& build);

// Drops what an op holds, if it is a merged one.
void dlist_release_merged_material(GLContext* gc, const StreamOp& op);

}  // namespace zephrel
