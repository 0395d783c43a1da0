// Brings back buffers to the screen, and the screen to the tests.
#include "kernel/kernel.h"
#include "win32/window.h"

namespace zsim {
namespace {

// Null when the client has named none that still exists, as when it lies in system memory.
const Raster* back_buffer_of(Drawable& drawable) {
  // Takes up what the record says now. If the client is not drawing to the back at the moment, the
  // last noted buffer is used.
  drawable.note_back_buffer();
  const PixelBuffer* buffer = kernel->memory.buffer_at_offset(drawable.back_offset);
  // Offset 0 is the screen itself, and also what a drawable holds before any back buffer was
  // named, so it never counts as one.
  return buffer && buffer->offset != 0 && buffer->use == PixelBuffer::Use::color ? &buffer->raster : nullptr;
}

// Moves the window's rectangle from the screen into the buffer. With its left edge at 100 and an
// origin of 4 it shifts by -96, so columns 100 to 150 become 4 to 54. Queued commands are run
// first, as they may still draw there.
RawPixels read_window_part(const Raster& buffer, const Window& window, POINT origin) {
  kernel->queue.drain();
  return buffer.read(moved(window.rect, origin.x - window.rect.left, origin.y - window.rect.top));
}

}  // namespace

bool present(void* dc) {
  MachineLock lock;
  const Window* window = window_of_dc(dc);
  if (!window) return false;
  kernel->queue.drain();
  const RECT& place = window->rect;
  Drawable& drawable = kernel->drawable_of(window->handle);
  Region area = visible_region(*window);
  // A hint serves one present: its count is reset as it is read. The bounds are relative to the
  // window, so they are clipped at its size and then moved to the screen. For a 200 by 100 window
  // at (100, 50), a hint from (10, 10) to (300, 40) is cut at 200 and becomes (110, 60) to (300,
  // 90).
  if (std::exchange(drawable.record->swap_hint_count, 0) != 0) {
    const RECT hint = intersection(drawable.record->swap_hint_bounds, moved(place, -place.left, -place.top));
    // An empty hint leaves nothing to copy, and the present still succeeds.
    area = is_empty(hint) ? Region() : area.intersected(Region(moved(hint, place.left, place.top)));
  }
  if (const Raster* back = back_buffer_of(drawable)) {
    // The origin is read only after back_buffer_of, which may have just updated it. The difference
    // leads from a screen position to the same pixel in the back buffer.
    const int dx = drawable.back_origin.x - place.left, dy = drawable.back_origin.y - place.top;
    for (const RECT& rect : area.rects()) kernel->memory.screen().copy(rect, *back, dx, dy);
  }
  return true;
}

RawPixels read_screen(const RECT& area) {
  MachineLock lock;
  kernel->queue.drain();
  return kernel->memory.screen().read(area);
}

void fill_screen(const RECT& area, uint32_t word) {
  MachineLock lock;
  // Drawing that was queued before the fill must not land on top of it.
  kernel->queue.drain();
  kernel->memory.screen().fill(area, word);
}

RawPixels read_back_buffer(void* dc) {
  MachineLock lock;
  const Window* window = window_of_dc(dc);
  if (!window) return {};
  Drawable& drawable = kernel->drawable_of(window->handle);
  const Raster* back = back_buffer_of(drawable);
  return back ? read_window_part(*back, *window, drawable.back_origin) : RawPixels{};
}

RawPixels read_depth_buffer(void* dc) {
  MachineLock lock;
  const Window* window = window_of_dc(dc);
  const PixelBuffer* depth = kernel->memory.shown_depth_buffer();
  if (!window || !depth) return {};
  const int tile_width = tile_row_bytes * 8 / kernel->memory.mode().bits;
  // The window's picture starts as far into a tile as the window does on the screen: with tiles 32
  // pixels wide, a left edge at 100 gives 100 % 32 = 4. Negative edges are raised to 0 first,
  // since their remainder would be negative.
  const POINT origin{std::max(window->rect.left, 0) % tile_width, std::max(window->rect.top, 0) % int{tile_rows}};
  return read_window_part(depth->raster, *window, origin);
}

}  // namespace zsim

// Writes three bytes a pixel, row by row without padding, so the caller's memory must hold 3 *
// width * height bytes. A colour of 0xFF8040 is written as FF, 80, 40.
void zsim_read_window(void* dc, uint8_t* rgb) {
  const zsim::RawPixels pixels = zsim::read_screen(zsim::window_rect(dc));
  for (int row = 0; row < pixels.height; ++row) {
    for (int x = 0; x < pixels.width; ++x) {
      const uint32_t color = pixels.rgb_at(x, row);
      for (int shift : {16, 8, 0}) *rgb++ = color >> shift;
    }
  }
}
