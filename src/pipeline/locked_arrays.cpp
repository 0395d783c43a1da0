// The cache of a locked range: its vertices stay in the vertex buffer, and only what a change touches is done again.
#include "pipeline/locked_arrays.h"

#include <algorithm>
#include <cstring>

#include "chip/drawing_lock.h"
#include "gl/entry_points.h"
#include "pipeline/batch.h"
#include "pipeline/stages.h"

namespace zephrel {
namespace {

// Word alignment means a multiple of 4, so an address ending in 2 fails.
bool is_word_aligned(const void* address) { return reinterpret_cast<uintptr_t>(address) % sizeof(uint32_t) == 0; }

// A stride of 20 bytes passes and one of 18 does not, because its second element would be
// misaligned. The number of components is not tested here.
bool readable_in_place(const VertexArrayState& array) {
  return array.type == GL_FLOAT && is_word_aligned(array.pointer) && array.stride % sizeof(float) == 0;
}

template <class T>
T* in_place(const VertexArrayState& array) {
  // The cast drops const to fit the vertex buffer's pointer types, but the result still points
  // into the application's memory.
  return reinterpret_cast<T*>(const_cast<uint8_t*>(array.pointer));
}

// For the attributes that the stages read at any stride.
template <class T>
StridedArray<T> strided_source(const VertexArrayState& array, T* converted, int count) {
  // When the array is read in place nothing is copied, and the stages fetch the values from the
  // application's memory. Otherwise `converted` needs room for `count` elements, which are packed
  // without gaps.
  if (readable_in_place(array)) return {in_place<T>(array), size_t(array.stride)};
  convert_array(array, converted, count);
  return {converted, sizeof(T)};
}

template <class T>
float* texcoord_source(const VertexArrayState& array, T* converted, int count) {
  // The caller gets a bare pointer without a stride, so only a packed array with exactly the
  // components of T can be used in place. For Vec2 that means size 2 and stride 8; an array of
  // size 2 and stride 16 is converted.
  if (readable_in_place(array) && array.stride == sizeof(T) && array.size * sizeof(float) == sizeof(T)) {
    return in_place<float>(array);
  }
  convert_array(array, converted, count);
  return &converted->x;
}

// Two floats do for texture coordinates where nothing makes or reports the other two.
BatchTraits locked_traits(const GLContext* gc) {
  const ClientArrayState& arrays = gc->arrays;
  const VertexBuffer& vb = gc->vb;
  const bool one_color = !arrays.enabled.has(ClientArray::color);
  // Without an array every vertex has the current coordinates, so their q alone decides. An array
  // of more than two components is taken as able to carry a q other than 1, without a look at its
  // values.
  if (!arrays.enabled.has(ClientArray::texcoord)) return {one_color, gc->current.texcoord.w != 1};
  if (arrays.texcoord.size > 2) return {one_color, true};
  return {one_color, false,
          !vb.work_bits.has(FlushWork::texgen) && !vb.format_bits.has(VertexFormat::projective_state) &&
              gc->render_mode == GL_RENDER};
}

// A colour for each vertex that is also its material needs the colour hook between vertices. An array that was
// enabled but never described gives no command at all.
bool cache_can_draw(const GLContext* gc) {
  const ClientArrayState& arrays = gc->arrays;
  // A disabled array is never missing, since the current value stands in for it. The vertex array
  // has no such substitute and must be enabled.
  auto missing = [&](ClientArray bit, const VertexArrayState& array) {
    return arrays.enabled.has(bit) && !array.pointer;
  };
  if (arrays.enabled.has(ClientArray::color) && gc->enables.has(Enable::color_material)) return false;
  return arrays.enabled.has(ClientArray::vertex) && !missing(ClientArray::vertex, arrays.vertex) &&
         !missing(ClientArray::normal, arrays.normal) && !missing(ClientArray::color, arrays.color) &&
         !missing(ClientArray::texcoord, arrays.texcoord) && !missing(ClientArray::edge_flag, arrays.edge_flag) &&
         !missing(ClientArray::fog_coord, arrays.fog_coord);
}

template <class T>
bool differs(const T& a, const T& b) {
  // Raw bytes are compared. 0 and -0 therefore count as different, which costs only a needless
  // repeat, while a NaN with unchanged bits counts as the same.
  return std::memcmp(&a, &b, sizeof(T)) != 0;
}

// The arrays that must be processed again although no command has marked them.
ClientArrays unmarked_changes(const GLContext* gc) {
  const VertexBuffer& vb = gc->vb;
  const ClientArrayState& arrays = gc->arrays;
  const ProcessedRange& then = arrays.processed;
  // If something else has been installed in the vertex buffer, the cached vertices are gone. Other
  // work bits mean that other results are needed than those the last pass made. Either way
  // everything is done again.
  if (vb.immediate_installed != Installed::locked_range || vb.work_bits != then.work_bits) return ClientArray::all;

  // The exclusive or leaves the arrays switched on or off since the last pass: from vertex and
  // normal to vertex and color it gives normal and color.
  ClientArrays changed = ClientArrays::from_word(arrays.enabled.word() ^ then.enabled.word());
  if (vb.viewport_transform != then.viewport) changed |= ClientArray::vertex;
  // The colour-material hook marks only the color array, which a lit batch does not use. This
  // comparison is what gets such a batch lit again, through the normal bit.
  if (vb.work_bits.has(FlushWork::lighting) && differs(gc->lighting.materials, then.materials)) {
    changed |= ClientArray::normal;
  }

  ClientArrays current;
  current.set(ClientArray::normal, differs(gc->current.normal, then.current.normal));
  current.set(ClientArray::texcoord, differs(gc->current.texcoord, then.current.texcoord));
  current.set(ClientArray::edge_flag, gc->current.edge_flag != then.current.edge_flag);
  current.set(ClientArray::fog_coord, differs(gc->current.fog_coord, then.current.fog_coord));
  // A current value matters only while its array is disabled, so a change behind an enabled array
  // is dropped.
  return changed | current.without(arrays.enabled);
}

// Of the arrays that the stages in use would read.
ClientArrays arrays_in_use(const VertexBuffer& vb) {
  ClientArrays used = ClientArray::vertex;
  used.set(ClientArray::normal, vb.work_bits.any(FlushWork::lighting | FlushWork::eye_normals));
  // With lighting on, vertex colours come from the materials and the color array is not read.
  used.set(ClientArray::color, !vb.work_bits.has(FlushWork::lighting));
  used.set(ClientArray::texcoord, vb.format_bits.has(VertexFormat::texcoords));
  used.set(ClientArray::edge_flag, vb.work_bits.has(FlushWork::edge_flags));
  used.set(ClientArray::fog_coord, vb.work_bits.has(FlushWork::fog));
  return used;
}

void load_texcoords(GLContext* gc) {
  VertexBuffer& vb = gc->vb;
  Vec4* converted = vb.imm_texcoords;
  if (!gc->arrays.enabled.has(ClientArray::texcoord)) {
    // texcoord_ptr has no stride, so the one value must be written out for each vertex. Normals
    // and fog coordinates get by with a stride of 0 instead.
    std::fill_n(converted, vb.count, gc->current.texcoord);
    vb.texcoord_ptr = &converted->x;
  } else if (vb.format_bits.has(VertexFormat::texcoords2)) {
    // The Vec4 buffer is filled as packed Vec2 elements, which take half its room.
    vb.texcoord_ptr = texcoord_source(gc->arrays.texcoord, reinterpret_cast<Vec2*>(converted), vb.count);
  } else {
    vb.texcoord_ptr = texcoord_source(gc->arrays.texcoord, converted, vb.count);
  }
}

void load_edge_flags(GLContext* gc) {
  VertexBuffer& vb = gc->vb;
  const VertexArrayState& array = gc->arrays.edge_flag;
  vb.edge_ptr = vb.imm_edges;
  if (!gc->arrays.enabled.has(ClientArray::edge_flag)) {
    std::fill_n(vb.edge_ptr, vb.count, gc->current.edge_flag);
  } else if (array.stride == 1) {
    vb.edge_ptr = in_place<GLboolean>(array);
  } else {
    convert_array(array, vb.edge_ptr, vb.count);
  }
}

// Where an array is disabled, the current value holds for every vertex.
void load_sources(GLContext* gc, ClientArrays changed) {
  VertexBuffer& vb = gc->vb;
  const ClientArrayState& arrays = gc->arrays;
  if (changed.has(ClientArray::vertex)) {
    // Positions read in place may have fewer components than Vec4, and the batch format tells the
    // stages how many are there.
    vb.batch_format = position_format(arrays.vertex.size);
    vb.position_ptr = strided_source(arrays.vertex, vb.imm_positions, vb.count);
  }
  if (changed.has(ClientArray::normal)) {
    // A stride of 0 makes every index yield the current normal.
    vb.normal_ptr = arrays.enabled.has(ClientArray::normal) ? strided_source(arrays.normal, vb.imm_normals, vb.count)
                                                            : StridedArray<Vec3>{&gc->current.normal, 0};
  }
  if (changed.has(ClientArray::fog_coord)) {
    vb.fog_ptr = arrays.enabled.has(ClientArray::fog_coord) ? strided_source(arrays.fog_coord, vb.imm_fog, vb.count)
                                                            : StridedArray<float>{&gc->current.fog_coord, 0};
  }
  vb.color_ptr = vb.imm_colors;
  // Colours are always converted, as the buffer holds them packed. When the array is disabled
  // nothing is written, and locked_traits has asked for a single colour.
  if ((changed & arrays.enabled).has(ClientArray::color)) convert_array(arrays.color, vb.color_ptr, vb.count);
  if (changed.has(ClientArray::texcoord)) load_texcoords(gc);
  if (changed.has(ClientArray::edge_flag)) load_edge_flags(gc);
  // unmarked_changes looks for this mark at the next draw to learn whether the buffer still holds
  // the locked range.
  vb.immediate_installed = Installed::locked_range;
  connect_stages(vb);
}

}  // namespace

bool process_vertex_arrays(GLContext* gc) {
  if (!cache_can_draw(gc)) return false;
  const VertexBuffer& vb = gc->vb;
  ClientArrayState& arrays = gc->arrays;
  set_batch_traits(gc, locked_traits(gc));

  // The lighting loop reads these bits too. Those of an array that nothing uses wait until something does.
  arrays.changed |= unmarked_changes(gc);
  const ClientArrays changed = arrays.changed & arrays_in_use(vb);
  // Everything in the buffer still holds, so the range can be drawn without running any stage.
  if (!changed.any()) return true;

  load_sources(gc, changed);
  const bool geometry = changed.any(ClientArray::vertex | ClientArray::normal);
  // A change of normals alone lights the range again but leaves the window positions as they are.
  // Fog, and generated texture coordinates, follow any change of vertices or normals.
  if (geometry) light_batch(gc);
  if (changed.has(ClientArray::vertex)) transform_batch(gc);
  if (geometry || changed.has(ClientArray::fog_coord)) compute_fog(gc);
  if (changed.has(ClientArray::texcoord) || (geometry && vb.work_bits.has(FlushWork::texgen))) compute_texcoords(gc);

  // This must come after the stages, because light_vertices reads arrays.changed to decide what to
  // do. Bits of arrays not in use stay set, so their changes survive although the snapshot below
  // is replaced.
  arrays.changed.clear(changed);
  arrays.processed = {vb.viewport_transform, arrays.enabled, vb.work_bits, gc->current, gc->lighting.materials};
  return true;
}

// Returning false sends the caller to the ordinary path, and each such return happens before
// anything is drawn.
bool draw_locked_range(GLContext* gc, GLenum mode, int count, const void* indices) {
  if (!is_word_aligned(indices)) return false;
  const auto list = static_cast<IndexList>(indices);
  // Only the locked elements are processed, so with a lock_count of 100 the index 99 is accepted
  // and 100 is refused.
  const auto range = VertexIndex(gc->arrays.lock_count);
  if (std::any_of(list, list + count, [range](VertexIndex i) { return i >= range; })) return false;

  const PipelineProcTable& pipeline = gc->vb.pipeline;
  bool handled = true;
  // The batch covers the whole locked range rather than `count`, so that later index lists can
  // reuse its vertices.
  open_batch(gc, mode, gc->arrays.lock_count);
  // If the lock is not obtained nothing is drawn and the draw still counts as handled. close_batch
  // runs in every case.
  if (DrawingLock lock{gc}) {
    handled = pipeline.process_arrays(gc);
    if (handled) pipeline.draw_cached(gc, mode, count, list);
  }
  close_batch(gc);
  return handled;
}

void APIENTRY glLockArraysEXT_impl(GLint first, GLsizei count) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  ClientArrayState& arrays = gc->arrays;
  // The values are checked before the lock state, so a count of 0 gives GL_INVALID_VALUE even
  // while a range is locked. Neither error changes the existing lock.
  if (first < 0 || count <= 0) return gl_record_error(GL_INVALID_VALUE);
  if (arrays.locked) return gl_record_error(GL_INVALID_OPERATION);

  arrays.locked = true;
  // draw_locked_range uses indices directly as positions in the buffer and ignores lock_first, so
  // only a range from 0 qualifies. Other ranges are locked but not cached.
  arrays.cached = first == 0 && count <= cache_limit;
  arrays.lock_first = first;
  arrays.lock_count = count;
  // The application may have rewritten its arrays while they were unlocked, so nothing from an
  // earlier lock is reused.
  arrays.changed = ClientArray::all;
}

void APIENTRY glUnlockArraysEXT_impl() {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (!gc->arrays.locked) return gl_record_error(GL_INVALID_OPERATION);
  gc->arrays.locked = gc->arrays.cached = false;
}

}  // namespace zephrel
