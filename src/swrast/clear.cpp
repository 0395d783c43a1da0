// Clearing the buffers within the clip rectangle, and filling rectangles of memory.
#include "swrast/clear.h"

#include "base/scoped_value.h"
#include "base/unaligned.h"
#include "chip/drawing_lock.h"
#include "swrast/fragment.h"
#include "swrast/pixel_packer.h"
#include "swrast/swrast.h"

namespace zephrel {

namespace {

// Clears colour, depth and stencil within the window's clip rectangle, and fills plain rectangles
// of memory. Colour is cleared in one of two ways: clear_by_fill packs the clear colour into one
// value for clear_drawable_buffer, while clear_masked stores pixel by pixel so that dither and
// write masks apply. Depth goes the first way and stencil is stored pixel by pixel. The pixel
// loops first take hold of the buffers, and nothing is cleared if the lock or the stencil access
// fails.
void fill_clip_rect(const BufferObject& buffer, uint32_t value) {
  GLContext* gc = buffer.gc;
  if (!gc->window.clip_rect.empty()) clear_drawable_buffer(gc, buffer.source, value, gc->window.clip_rect);
}

void clear_rect_by_pixels(ColorSurface* surface, const Rect& rect) {
  GLContext* gc = surface->gc;
  // Of all that may happen to a fragment, only dither and the write masks apply.
  RasterFlags flags;
  flags.set(Raster::dither, gc->enables.has(Enable::dither));
  // The store takes its steps from raster_flags, so they are replaced for the loop and put back on
  // return.
  const ScopedValue only_dither{gc->raster_flags, flags};

  const Color color = gc->color_buffer.clear * surface->max;
  for (int y = rect.y0; y < rect.y1; ++y) {
    for (int x = rect.x0; x < rect.x1; ++x) surface->store(surface, {x, y, 0, color});
  }
}

// Between its two ragged ends a row is written in aligned groups of eight bytes.
template <class Word>
void fill_rect(void* destination, int count, int rows, ptrdiff_t skip, Word value) {
  constexpr int group_size = sizeof(uint64_t) / sizeof(Word);
  std::array<Word, group_size> group;
  group.fill(value);

  const ptrdiff_t pitch = count * static_cast<ptrdiff_t>(sizeof(Word)) + skip;
  for (int y = 0; y < rows; ++y) {
    uint8_t* row = static_cast<uint8_t*>(destination) + y * pitch;
    // The number of words up to the next multiple of eight bytes. A row of 16-bit words whose
    // address ends in 6 has 2 bytes to go, so one word; a shorter row stops at its own count.
    const int head = std::min<int>(count, -reinterpret_cast<uintptr_t>(row) % sizeof group / sizeof(Word));
    int x = 0;
    for (; x < head; ++x) store_unaligned(row, x, value);
    for (; x + group_size <= count; x += group_size) store_unaligned(row + x * sizeof(Word), 0, group);
    for (; x < count; ++x) store_unaligned(row, x, value);
  }
}

}  // namespace

void clear_by_fill(ColorSurface* surface) {
  const GLContext* gc = surface->gc;
  const Color color = gc->color_buffer.clear * surface->max;
  // Alpha is packed apart from the other channels, and the mask removes it where the visual has no
  // alpha bits.
  const uint32_t alpha = static_cast<uint32_t>(round_nearest(color.a)) << surface->shift.a & gc->visual.alpha_mask;
  fill_clip_rect(*surface, PixelPacker<>{*surface}.rounded(color) | alpha);
}

void clear_masked(ColorSurface* surface) {
  GLContext* gc = surface->gc;
  // While the chip draws, a change of the draw buffer does not reach the write mask.
  surface->setup(gc, surface);
  if (surface->write_mask == 0) return;
  // Declared before the access, so the lock is released after the access has ended.
  const DrawingLock lock{gc};
  if (!lock) return;
  const BufferAccess access{gc, gc->device.draw_kinds};

  const Drawable* drawable = gc->drawable;
  const Rect bounds = intersect(gc->window.clip_rect, surface->accessible);
  if (surface != &gc->buffers.front || !drawable_has_ownership_mask(drawable)) {
    return clear_rect_by_pixels(surface, bounds);
  }
  // A front buffer with an ownership mask is cleared only in the window's visible rectangles, each
  // cut to the bounds; a count of zero clears nothing.
  for (const Rect& visible : std::span(drawable->clip_rects, drawable->clip_rect_count)) {
    clear_rect_by_pixels(surface, intersect(bounds, visible));
  }
}

void depth_clear(DepthBufferObject* depth) {
  GLContext* gc = depth->gc;
  // With depth writes off, a clear leaves the buffer as it is.
  if (!gc->depth.write) return;
  store_shared(gc->drawable->clear_value, ~0u);  // other threads may be drawing into the same window
  fill_clip_rect(*depth, depth_to_chip(depth, fragment_depth(depth, static_cast<float>(gc->depth.clear))));
}

void stencil_clear(GLContext* gc) {
  const FrameBufferAccess access{gc, BufferKind::stencil, AccessTarget::draw_buffer};
  if (!access) return;
  const Rect rect = intersect(gc->window.clip_rect, gc->buffers.stencil.accessible);
  for (int y = rect.y0; y < rect.y1; ++y) {
    for (int x = rect.x0; x < rect.x1; ++x) stencil_store(gc, x, y, gc->stencil.clear);
  }
}

void fill_rect16(void* destination, int count, int rows, ptrdiff_t skip, uint16_t value) {
  fill_rect(destination, count, rows, skip, value);
}

void fill_rect32(void* destination, int count, int rows, ptrdiff_t skip, uint32_t value) {
  fill_rect(destination, count, rows, skip, value);
}

}  // namespace zephrel
