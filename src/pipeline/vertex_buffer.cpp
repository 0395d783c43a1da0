// The memory of the vertex buffer, and which array each stage uses.
#include "pipeline/vertex_buffer.h"

#include "gl/memory.h"
#include "pipeline/batch.h"
#include "pipeline/pipeline.h"
#include "pipeline/stages.h"
#include "pipeline/transform.h"

namespace zephrel {
namespace {

constexpr int array_alignment = 32;

// Lays arrays of one length end to end in a new block. A length that is a multiple of the alignment aligns them all.
template <class... T>
bool allocate_arrays(GLContext* gc, size_t entries, void*& block, T*&... arrays) {
  // One entry is one element of each array together. Dividing the limit by its size keeps the
  // product below from overflowing.
  constexpr size_t entry_size = (sizeof(T) + ...);
  if (entries > PTRDIFF_MAX / entry_size) return false;

  void* raw = nullptr;
  auto* next = static_cast<uint8_t*>(alloc_aligned32(gc, entries * entry_size, &raw));
  // Failing here leaves the old block and its pointers intact. On success the old contents are
  // dropped, not copied.
  if (!next) return false;
  if (block) deallocate(gc, block);
  block = raw;
  ((arrays = reinterpret_cast<T*>(next), next += entries * sizeof(T)), ...);
  return true;
}

bool allocate_immediate_arrays(GLContext* gc) {
  VertexBuffer& vb = gc->vb;
  // The sum is 2048, so even an array of single bytes ends on a 32-byte boundary, where the next
  // begins.
  static_assert((cache_limit + clip_room) % array_alignment == 0);
  return allocate_arrays(gc, cache_limit + clip_room, vb.imm_block, vb.imm_positions, vb.imm_normals, vb.imm_texcoords,
                         vb.imm_colors, vb.imm_edges, vb.imm_fog);
}

void choose_eye_transforms(VertexBuffer& vb, DriverFlags flags) {
  vb.transform_points3 = transform_points3_x87;
  vb.transform_points4 = transform_points4;
  vb.transform_normals = transform_normals_x87;
  // SSE wins if both flags are set, and it replaces only the three-component transform; normals
  // then stay with the x87.
  if (flags.has(DriverFlag::sse)) {
    vb.transform_points3 = transform_points3_sse;
  } else if (flags.has(DriverFlag::amd_3dnow)) {
    vb.transform_points3 = transform_points3_3dnow;
    vb.transform_normals = transform_normals_3dnow;
  }
}

}  // namespace

bool reserve_work_arrays(GLContext* gc, int count) {
  VertexBuffer& vb = gc->vb;
  WorkArrays& work = vb.work;
  // Capacity includes the clipping room. While it is 0 the right side is -36, so even a count of 0
  // allocates.
  if (count <= work.capacity - clip_room) return true;

  // Rounds up to a multiple of 32: 2012 gives 2048, and 2013 gives 2080. Widening the count first
  // keeps the sum from overflowing an int.
  const size_t entries = (size_t(count) + clip_room + array_alignment - 1) / array_alignment * array_alignment;
  if (entries > INT32_MAX ||
      !allocate_arrays(gc, entries, work.block, vb.clip_positions, vb.clip_codes, vb.window_positions, vb.eye_positions,
                       vb.eye_normals, work.front_colors, vb.back_colors, vb.front_secondary, vb.back_secondary,
                       work.texcoords, work.edge_flags, work.depths)) {
    return false;
  }
  work.capacity = static_cast<int>(entries);
  // The old work arrays are gone, so the pointers that stages took from them must be set again.
  // This also replaces any other installed sources; a caller that wants its own must install them
  // after reserving.
  install_immediate_arrays(gc);
  return true;
}

void install_immediate_arrays(GLContext* gc) {
  VertexBuffer& vb = gc->vb;
  vb.immediate_installed = Installed::yes;
  vb.position_ptr = {vb.imm_positions, sizeof(Vec4)};
  vb.normal_ptr = {vb.imm_normals, sizeof(Vec3)};
  vb.texcoord_ptr = &vb.imm_texcoords->x;
  vb.color_ptr = vb.imm_colors;
  vb.edge_ptr = vb.imm_edges;
  vb.fog_ptr = {vb.imm_fog, sizeof(float)};
  gc->arrays.changed = ClientArray::all;
  connect_stages(vb);
}

// Must run again whenever the work bits, the sources or the work arrays change, because it copies
// pointers. A stage that is off is bypassed by aiming its output at its source.
void connect_stages(VertexBuffer& vb) {
  vb.front_colors = vb.work_bits.has(FlushWork::lighting) ? vb.work.front_colors : vb.color_ptr;
  vb.unit_texcoords = vb.work_bits.any(texcoord_work) ? &vb.work.texcoords->x : vb.texcoord_ptr;
  vb.edge_flags = vb.edge_ptr;
}

bool init_vertex_buffer(GLContext* gc) {
  VertexBuffer& vb = gc->vb;
  vb.count = vb.lit_count = batch_size;
  vb.viewport_transform.one = 1;
  vb.viewport_transform.zero = 0;
  vb.pipeline = {choose_flush_routine,  flush_vertices,        process_vertices,
                 draw_indexed_uncached, process_vertex_arrays, draw_indexed_cached};
  vb.rechoose_flush = true;
  choose_eye_transforms(vb, gc->device.flags);
  // The immediate arrays come first because reserving the work arrays installs them as sources.
  return allocate_immediate_arrays(gc) && reserve_work_arrays(gc, cache_limit);
}

void free_vertex_buffer(GLContext* gc) {
  deallocate(gc, gc->vb.imm_block);
  deallocate(gc, gc->vb.work.block);
  // Clearing the whole record zeroes the capacity and both block pointers, so a later
  // initialisation allocates afresh and frees nothing twice.
  gc->vb = {};
}

}  // namespace zephrel
