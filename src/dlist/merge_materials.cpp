// The merged material op.
#include "dlist/merge_materials.h"

#include "dlist/command.h"
#include "gl/commands.h"
#include "pipeline/lighting.h"

namespace zephrel {

namespace {

// What a run of material commands does to one face. A value counts only if its bit in changes is
// set.
struct FaceChange {
  MaterialChanges changes;
  MaterialParams values;
  PowerTable* table = nullptr;  // a reference, when the shininess changes
};

using MergedMaterialOp = std::array<FaceChange, face_count>;

const MergedMaterialOp& payload_of(const StreamOp& op) { return *static_cast<const MergedMaterialOp*>(op.data()); }

void apply(GLContext* gc, Face face, const FaceChange& change) {
  MaterialParams& material = gc->lighting.materials[face];
  if (change.changes.has(MaterialChange::ambient)) material.ambient = change.values.ambient;
  if (change.changes.has(MaterialChange::diffuse)) material.diffuse = change.values.diffuse;
  if (change.changes.has(MaterialChange::specular)) material.specular = change.values.specular;
  if (change.changes.has(MaterialChange::emission)) material.emission = change.values.emission;
  if (change.changes.has(MaterialChange::indexes)) material.color_indexes = change.values.color_indexes;
  // take_power_tables sets the table only when the shininess bit is set, so the pointer serves as
  // the test for that change.
  if (change.table) {
    material.shininess = change.values.shininess;
    power_table_hold(gc, gc->derived_lighting.materials[face].spec_table, change.table);
  }
}

void dlist_exec_merged_material(GLContext* gc, const StreamOp& op) {
  const auto& [front, back] = payload_of(op);
  // Pending vertices were issued under the old materials, so they must be lit before the materials
  // change.
  light_pending_vertices(gc);
  apply(gc, front_face, front);
  apply(gc, back_face, back);
  // Both faces are already in place here, so the derived state is worked out once for the whole
  // run.
  light_update_materials(gc, front.changes, back.changes);
  apply_color_material(gc);
}

template <auto Slot>
void dlist_material_accumulate(MergedMaterialOp& merged, const StreamOp& op) {
  const auto [face, name, values] = Command<Slot>::arguments_of(op);
  auto& [front, back] = merged;
  // GL_FRONT_AND_BACK differs from both constants and so reaches both faces. Ops are applied in
  // order, so of two diffuse changes to a face the later one stays.
  if (face != GL_BACK) front.changes |= store_material_parameter(front.values, name, values);
  if (face != GL_FRONT) back.changes |= store_material_parameter(back.values, name, values);
}

bool take_power_tables(GLContext* gc, MergedMaterialOp& merged) {
  for (FaceChange& change : merged) {
    if (!change.changes.has(MaterialChange::shininess)) continue;
    change.table = power_table_get(gc, change.values.shininess);
    // Tables taken before the failure stay in merged, and merge_run gives them back.
    if (!change.table) return false;
  }
  return true;
}

// The op that replaces the run which begins with `op`, linked to what follows the run.
DisplayListOp* merge_run(GLContext* gc, DisplayListOp* op) {
  DisplayListOp* replacement =
      dlist_alloc_op(gc, ListOpcode::merged_material, dlist_exec_merged_material, 0, true, sizeof(MergedMaterialOp));
  if (!replacement) return nullptr;
  auto& merged = *static_cast<MergedMaterialOp*>(replacement->data());
  // The payload is cleared before anything can fail, as releasing it reads the table pointer of
  // both faces.
  merged = {};
  for (; op && is_material(op->op.opcode); op = op->next) {
    if (op->op.opcode == ListOpcode::glMaterialfv) {
      dlist_material_accumulate<&DispatchTable::glMaterialfv>(merged, op->op);
    } else {
      dlist_material_accumulate<&DispatchTable::glMaterialiv>(merged, op->op);
    }
  }
  // The originals are not freed one by one; they drop out of the chain and stay in the arena until
  // it is reset.
  replacement->next = op;
  if (take_power_tables(gc, merged)) return replacement;
  dlist_release_merged_material(gc, replacement->op);
  gl_record_error(GL_OUT_OF_MEMORY);
  return nullptr;
}

}  // namespace

void dlist_merge_materials(GLContext* gc, ListBuild& build) {
  // Holding the address of the link lets a run be replaced in the same way at the head and in the
  // middle. The next step starts from the merged op, whose next is already past the run.
  for (DisplayListOp** link = &build.head; *link; link = &(*link)->next) {
    if (!is_material((*link)->op.opcode)) continue;
    DisplayListOp* merged = merge_run(gc, *link);
    if (!merged) return;
    *link = merged;
  }
}

void dlist_release_merged_material(GLContext* gc, const StreamOp& op) {
  if (op.opcode != ListOpcode::merged_material) return;
  // Only merged ops have this payload, so the opcode must be tested before it is read.
  for (const FaceChange& change : payload_of(op)) power_table_release(gc, change.table);
}

}  // namespace zephrel
