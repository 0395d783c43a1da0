// The swap-hint list of a window. The kernel driver sees its count and its bounds.
#include "icd/swap_hints.h"

#include "chip/device.h"
#include "icd/heap.h"
#include "icd/process.h"
#include "icd/window_record.h"

namespace zephrel {

namespace {

// Collects an application's swap-hint rectangles in a heap array that belongs to the window
// record. The array and its capacity are kept there, while the count and the bounds are fetched
// from the device interface and stored back with each added hint, all under the DriverLock.
// create_swap_hint_list makes the first array, and later additions double it.
bool resize(SwapHintList& list, uint32_t capacity) {
  auto* rects = static_cast<Rect*>(heap_realloc(list.rects, capacity * sizeof(Rect)));
  if (rects) list = {capacity, rects};
  return rects != nullptr;
}

Rect bounding(const Rect& a, const Rect& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

}  // namespace

bool create_swap_hint_list(WindowRecord* window) {
  constexpr uint32_t first_capacity = 4;
  return resize(window->swap_hints, first_capacity);
}

void drawable_add_swap_hint_rect(GLContext* gc, Drawable* drawable, int x, int y, int width, int height) {
  if (drawable->visual.memory_dc) return;
  DriverLock lock;
  const Rect hint = rect_from_size(x, y, width, height);
  // Flips y: in a drawable 100 high, a hint from 10 to 30 becomes 70 to 90.
  const Rect rect{hint.x0, drawable->height - hint.y1, hint.x1, drawable->height - hint.y0};

  // The kernel driver clears the count when it presents.
  SwapHints hints = device_interface.get_swap_hint_bounds(gc);
  hints.bounds = hints.count == 0 ? rect : bounding(hints.bounds, rect);
  SwapHintList& list = drawable->window->swap_hints;
  // If growing fails, the old array stays and the rectangle is not stored, but the bounds still
  // cover it.
  if (hints.count == list.capacity) resize(list, 2 * list.capacity);
  if (hints.count < list.capacity) list.rects[hints.count++] = rect;
  device_interface.set_swap_hint_bounds(gc, hints);
}

}  // namespace zephrel
