// The test and write stages of single fragments, and the alpha-test table.
#include "swrast/fragment.h"

#include "pipeline/color_commands.h"
#include "swrast/compare.h"
#include "swrast/swrast.h"

namespace zephrel {

namespace {

// Takes a fragment through the bounds, alpha, ownership and depth tests to the write stage. Depth
// comes last because passing it may also write the depth. The tests rely on state set beforehand:
// confine_drawing sets the bounds, select_fragment_stages picks the variant and the write stage,
// and build_alpha_test_table fills the alpha table.
template <bool Alpha, bool Depth>
void frag_test(GLContext* gc, const Fragment& fragment) {
  const auto& [x, y, z, color] = fragment;
  if (!gc->sw.bounds.contains(x, y)) return;
  if (Alpha && !passes_alpha_test(gc, color.a)) return;
  if constexpr (Depth) {
    // The store would drop a hidden fragment too, but only after its depth had been written.
    if (gc->raster_flags.has(Raster::ownership) && !pixel_owned(gc, x, y)) return;
    if (!gc->buffers.depth.test(&gc->buffers.depth, x, y, z)) return;
  }
  gc->sw.fragment_write(gc, fragment);
}

constexpr FragmentFn frag_test_clip = frag_test<false, false>;
constexpr FragmentFn frag_test_alpha = frag_test<true, false>;
constexpr FragmentFn frag_test_depth = frag_test<false, true>;
constexpr FragmentFn frag_test_alpha_depth = frag_test<true, true>;

// By depth test, then alpha test.
using FragmentTestTable = FragmentFn[2][2];
constexpr FragmentTestTable fragment_tests{{frag_test_clip, frag_test_alpha}, {frag_test_depth, frag_test_alpha_depth}};

void store_draw_buffer(GLContext* gc, const Fragment& fragment) { gc->buffers.draw->store(gc->buffers.draw, fragment); }

// Each surface does its own blending and masking, against its own pixels.
void store_front_and_back(GLContext* gc, const Fragment& fragment) {
  for (ColorSurface* surface : {&gc->buffers.front, &gc->buffers.back}) surface->store(surface, fragment);
}

}  // namespace

const Rect& confine_drawing(GLContext* gc) {
  const SoftwareBuffers& buffers = gc->buffers;
  Rect bounds = gc->window.clip_rect;
  // With GL_NONE no colour is stored, so the draw surface must not narrow the area where depth is
  // still tested.
  if (gc->color_buffer.draw_buffer != GL_NONE) bounds = intersect(bounds, buffers.draw->accessible);
  if (buffers.draw_both) bounds = intersect(bounds, buffers.front.accessible);
  if (gc->raster_flags.has(Raster::depth_test)) bounds = intersect(bounds, buffers.depth.accessible);
  return gc->sw.bounds = bounds;
}

void select_fragment_stages(GLContext* gc) {
  const RasterFlags flags = gc->raster_flags;
  gc->sw.fragment_test = fragment_tests[flags.has(Raster::depth_test)][flags.has(Raster::alpha_test)];
  gc->sw.fragment_write = gc->buffers.draw_both ? store_front_and_back : store_draw_buffer;
  // Comes last to override either choice above; the depth test still runs and writes.
  if (gc->color_buffer.draw_buffer == GL_NONE) gc->sw.fragment_write = noop;
}

// The function is evaluated once for each side of the reference and once at it. GL_GEQUAL gives
// false below, true at the reference and true above.
void build_alpha_test_table(GLContext* gc) {
  constexpr float last_index = alpha_table_size - 1;
  static_assert(last_index == color_max, "an entry for each step of the reference");
  const uint32_t reference = alpha_reference_step(gc);
  const GLenum func = gc->color_buffer.alpha_func;
  bool* at_reference = &gc->sw.alpha_table[reference];
  std::fill(gc->sw.alpha_table.begin(), at_reference, compare(func, 0, 1));
  *at_reference = compare(func, 0, 0);
  std::fill(at_reference + 1, gc->sw.alpha_table.end(), compare(func, 1, 0));
  // Turns alpha from buffer units into a table index, so the table must be rebuilt when the draw
  // buffer's alpha maximum changes.
  gc->sw.alpha_table_scale = last_index / gc->buffers.draw->max.a;
}

}  // namespace zephrel
