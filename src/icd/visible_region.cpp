// A window's clipper, its visible rectangles and the ownership mask.
#include "icd/visible_region.h"

#include <span>

#include "icd/heap.h"
#include "icd/window_record.h"

namespace zephrel {

namespace {

// Works out which parts of a window can be seen and keeps them as window-relative rectangles and
// as a black and white mask. update_clip_rects drives this: if the cached region no longer holds,
// it has read_clip_list ask the window's clipper, store_visible_rects convert the answer, and
// gdi_clip_and_clear paint the mask. drawable_set_clip_rect then narrows the stored list to one
// rectangle.
IDirectDrawClipper* create_window_clipper(HWND hwnd) {
  IDirectDrawClipper* clipper = nullptr;
  if (direct_draw()->CreateClipper(0, &clipper, nullptr) != DD_OK) return nullptr;
  if (clipper->SetHWnd(0, hwnd) != DD_OK) release_interface(clipper);
  return clipper;
}

bool clip_list_changed(const WindowRecord* window) {
  if (!window->hwnd) return false;
  BOOL changed = FALSE;
  // A missing clipper or a failed query counts as a change, so that a stale list is not kept.
  return !window->visible.clipper || window->visible.clipper->IsClipListChanged(&changed) != DD_OK || changed;
}

// Takes rectangles on the screen.
bool store_visible_rects(WindowRecord* window, std::span<const RECT> rects) {
  VisibleRegion& visible = window->visible;
  heap_delete(visible.rects);
  if (rects.empty()) return true;
  // One block serves two lists: for 3 rectangles it holds 6, the visible ones from index 0 and
  // Drawable::clip_rects from index 3. Clipping yields at most one part per rectangle, so neither
  // half can overflow.
  visible.rects = heap_new<Rect>(2 * rects.size());
  if (!visible.rects) return false;
  window->drawable.clip_rects = visible.rects + rects.size();

  const Rect& client = window->client;
  for (const RECT& rect : rects) {
    const Rect part = intersect(from_win32(rect), client);
    // Appends at count, which the caller must have set to 0. With the client corner at (100, 50),
    // a part starting at (120, 60) is stored as starting at (20, 10).
    if (!part.empty()) visible.rects[visible.count++] = part.moved(-client.x0, -client.y0);
  }
  return true;
}

bool read_clip_list(WindowRecord* window) {
  RECT client = to_win32(window->client);
  // Without a window handle nothing can cover the area, so the whole client rectangle is the one
  // visible part.
  if (!window->hwnd) return store_visible_rects(window, {&client, 1});

  attach_window_clipper(window);
  IDirectDrawClipper* clipper = window->visible.clipper;
  DWORD size = 0;
  // The first call passes no list and just asks for the size in bytes.
  if (!clipper || clipper->GetClipList(&client, nullptr, &size) != DD_OK) return false;
  auto* list = static_cast<RGNDATA*>(heap_alloc(size));
  const bool stored = list && clipper->GetClipList(&client, list, &size) == DD_OK &&
                      store_visible_rects(window, {reinterpret_cast<RECT*>(&list->rdh + 1), list->rdh.nCount});
  heap_free(list);
  return stored;
}

void gdi_clip_and_clear(const DrawableBuffer& mask, std::span<const Rect> visible) {
  const auto paint = [&](const Rect& rect, int brush) {
    const RECT area = to_win32(rect);
    FillRect(static_cast<HDC>(mask.dc), &area, static_cast<HBRUSH>(GetStockObject(brush)));
  };
  paint({0, 0, mask.width, mask.height}, BLACK_BRUSH);
  for (const Rect& rect : visible) paint(rect, WHITE_BRUSH);
  // GDI batches its drawing, so the flush makes the mask complete before its memory is read
  // directly.
  GdiFlush();
}

}  // namespace

void attach_window_clipper(WindowRecord* window) {
  if (window->visible.clipper || !window->is_live_window()) return;
  window->visible.clipper = create_window_clipper(window->hwnd);
  window->visible.valid = false;
}

void release_window_clipper(WindowRecord* window) { release_interface(window->visible.clipper); }

bool drawable_check_position(const Drawable* drawable) {
  const WindowRecord* window = drawable->window;
  // Selecting another bitmap into the device context makes the stored position out of date.
  if (!window->hwnd)
    return window->visible.valid && GetCurrentObject(window->hdc, OBJ_BITMAP) == drawable->front.section;
  POINT origin{};
  return window->visible.valid && ClientToScreen(window->hwnd, &origin) && origin.x == drawable->screen_x &&
         origin.y == drawable->screen_y && !clip_list_changed(window);
}

void update_clip_rects(Drawable* drawable) {
  WindowRecord* window = drawable->window;
  VisibleRegion& visible = window->visible;
  if (visible.valid && visible.window == window->client && !clip_list_changed(window)) return;

  // The counts go to 0 before anything can fail, so a failed read leaves no visible rectangles and
  // an all-black mask.
  visible.count = drawable->clip_rect_count = 0;
  visible.window = window->client;
  visible.valid = false;
  if (window->client.empty()) return;
  visible.valid = read_clip_list(window);
  gdi_clip_and_clear(drawable->ownership, {visible.rects, static_cast<size_t>(visible.count)});
}

void drawable_set_clip_rect(Drawable* drawable, const Rect& rect) {
  const VisibleRegion& visible = drawable->window->visible;
  drawable->clip_rect_count = 0;
  for (int i = 0; i < visible.count; ++i) {
    // Starts from the full visible list, so a second call is not narrowed by the rectangle of the
    // first.
    const Rect part = intersect(visible.rects[i], rect);
    if (!part.empty()) drawable->clip_rects[drawable->clip_rect_count++] = part;
  }
}

}  // namespace zephrel
