// Drawing a whole primitive from arrays that a display list owns.
#include "pipeline/stored_primitive.h"

#include "chip/chip.h"
#include "chip/drawing_lock.h"
#include "pipeline/batch.h"

namespace zephrel {
namespace {

template <class T>
StridedArray<T> strided_or_current(const T* stored, T& current) {
  // The cast only satisfies the pointer type; the stored elements are not to be written.
  if (stored) return {const_cast<T*>(stored), sizeof(T)};
  // With a stride of 0, every index reads the one current value.
  return {&current, 0};
}

// For the attributes that the stages read without a stride.
template <class T>
T* stored_or_filled(const T* stored, bool used, T* work, int count, const T& current) {
  if (stored) return const_cast<T*>(stored);
  // Skipped when no stage asks for the attribute; the work array then keeps its old contents.
  if (used) std::fill_n(work, count, current);
  return work;
}

void install_stored_arrays(GLContext* gc, const StoredPrimitive& primitive) {
  VertexBuffer& vb = gc->vb;
  CurrentAttributes& current = gc->current;
  vb.immediate_installed = Installed::no;
  vb.batch_format = primitive.format;
  vb.position_ptr = {const_cast<Vec4*>(primitive.positions), sizeof(Vec4)};
  vb.normal_ptr = strided_or_current(primitive.normals, current.normal);
  vb.fog_ptr = strided_or_current(primitive.fog_coords, current.fog_coord);
  vb.color_ptr = primitive.colors ? const_cast<PackedColor*>(primitive.colors) : vb.work.front_colors;
  vb.texcoord_ptr = &stored_or_filled(primitive.texcoords, vb.format_bits.has(VertexFormat::texcoords),
                                      vb.work.texcoords, primitive.count, current.texcoord)
                         ->x;
  vb.edge_ptr = stored_or_filled(primitive.edges, vb.work_bits.has(FlushWork::edge_flags), vb.work.edge_flags,
                                 primitive.count, current.edge_flag);
  // The pointers set above have displaced those of the client arrays, so all of these count as
  // changed.
  gc->arrays.changed = ClientArray::all;
  connect_stages(vb);

  // Without stored coordinates every vertex takes the current one, whose q alone decides.
  const bool projective = primitive.texcoords ? primitive.format.has(BatchFormat::texcoord4) : current.texcoord.w != 1;
  set_batch_traits(gc, {.one_color = !primitive.colors, .projective = projective});
}

}  // namespace

bool draw_stored_primitive(GLContext* gc, const StoredPrimitive& primitive) {
  if (primitive.colors && gc->enables.general.all(Enable::lighting | Enable::color_material)) return false;
  // Comes before any state is touched, and gives stored_or_filled room for count elements.
  if (!reserve_work_arrays(gc, primitive.count)) return false;

  validate_for_primitive(gc, primitive.mode);
  // Too few vertices, such as two for a triangle, draw nothing but count as handled, so the caller
  // does not issue the commands again.
  if (!hardware_enabled || primitive.count < minimum_vertices[primitive.mode]) return true;

  install_stored_arrays(gc, primitive);
  open_batch(gc, primitive.mode, primitive.count);
  // The lock is released before close_batch, which runs even when the lock was not obtained and
  // the flush was skipped.
  if (DrawingLock lock{gc}) gc->vb.pipeline.flush(gc);
  close_batch(gc);
  return true;
}

}  // namespace zephrel
