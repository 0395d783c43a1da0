// The list of windows, their subclassing, and following their size and the display.
#include "icd/window_record.h"

#include "chip/command_buffer.h"
#include "chip/device.h"
#include "icd/buffer_regions.h"
#include "icd/buffers.h"
#include "icd/heap.h"
#include "icd/linked_list.h"
#include "icd/listed_names.h"
#include "icd/swap_hints.h"
#include "icd/visible_region.h"

namespace zephrel {

namespace {

constinit WindowRecord window_list_head{};

bool init_window(WindowRecord* window) {
  const HWND parent = GetParent(window->hwnd);
  window->parent = parent ? parent : window->hwnd;
  window->flags.set(DriverFlag::listed_class,
                    window_class_is_listed(window->hwnd) || window_class_is_listed(window->parent));
  if (!create_drawable_buffers(window)) return false;
  window->announced_mode = window->display_mode;
  return create_swap_hint_list(window) && create_region_list(window);
}

bool covers_display(const WindowRecord* window) {
  return window->hwnd && window->client == Rect{0, 0, window->display_mode.width, window->display_mode.height};
}

bool display_mode_changed(const WindowRecord* window) {
  DisplayMode mode;
  return window->is_live_window() && get_display_mode(&mode) && mode != window->display_mode;
}

// A context that is bound to the window, left it last, or has it as its last window (the one it was made for, until
// it is bound elsewhere) may come back to it, and must find its buffers and regions there.
bool refers_to(const ContextRecord& record, const WindowRecord& window) {
  if (record.window_record == &window || window.last_context == record.handle) return true;
  return window.hwnd ? record.last_hwnd == window.hwnd : record.hdc == window.hdc;
}

void revalidate_window(ContextRecord* record) {
  GLContext* gc = record->context;
  const Rect& client = record->window_record->client;
  copy_window_flags(record);
  device_interface.evict_textures(gc);
  gc->hooks.attach_drawable(gc, client.width(), client.height());
  device_interface.refresh_drawable(gc);
  device_interface.set_pending_flag(gc, true);
}

}  // namespace

WindowRecord* find_window_record(HDC hdc, HWND hwnd) {
  return find_from(window_list_head.next, [&](const WindowRecord& window) {
    return !window.destroyed && (window.hwnd ? window.hwnd == hwnd : window.hdc == hdc);
  });
}

WindowRecord* create_window_record(HDC hdc, HWND hwnd, const ContextRecord* creator) {
  auto* window = heap_new<WindowRecord>();
  if (!window) return nullptr;
  window->hdc = hdc;
  window->hwnd = hwnd;
  window->pixel_format = creator->pixel_format;
  window->drawable.window = window;
  window->drawable.visual = creator->visual;
  window->drawable.visual.memory_dc = !hwnd;
  window->drawable.add_swap_hint = drawable_add_swap_hint_rect;
  link_behind(window_list_head, window);

  if (hwnd ? init_window(window) : create_bitmap_drawable_buffers(window)) return window;
  destroy_window_record(window, 0);
  return nullptr;
}

void destroy_window_record(WindowRecord* window, uint32_t surface) {
  restore_window_proc(window);
  destroy_region_list(window);
  unlink(window);
  drawable_release_buffers(&window->drawable, surface);
  release_window_clipper(window);
  if (window->uses_direct_draw) dd_release();
  heap_free(window->visible.rects);
  heap_free(window->swap_hints.rects);
  heap_free(window);
}

void window_records_release(const ContextRecord* deleted, uint32_t surface) {
  for (WindowRecord *window = window_list_head.next, *next; window; window = next) {
    next = window->next;
    const auto refers = [&](const ContextRecord& record) { return refers_to(record, *window); };
    if (refers(*deleted) && !find_from(context_list_head.next, refers)) destroy_window_record(window, surface);
  }
}

void destroy_all_window_records() {
  while (window_list_head.next) destroy_window_record(window_list_head.next, 0);
}

void subclass_window(WindowRecord* window) {
  if (!window->hwnd || window->saved_proc) return;
  window->saved_proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window->hwnd, GWLP_WNDPROC));
  if (window->saved_proc) SetWindowLongPtrA(window->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&gl_window_proc));
}

void restore_window_proc(WindowRecord* window) {
  const WNDPROC saved = std::exchange(window->saved_proc, nullptr);
  if (!saved) return;
  if (program_is_listed()) return install_default_window_proc(window->hwnd);
  SetWindowLongPtrA(window->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(saved));
}

void update_window_rect(WindowRecord* window) {
  if (!window->hwnd) return measure_bitmap(window);
  POINT origin{};
  RECT client{};
  if (window->destroyed || !ClientToScreen(window->hwnd, &origin) || !GetClientRect(window->hwnd, &client)) return;
  const auto limit = [](int size, int display) { return std::min({size, display, limits::viewport_size}); };
  window->client = rect_from_size(origin.x, origin.y, limit(client.right, window->display_mode.width),
                                  limit(client.bottom, window->display_mode.height));
}

void copy_window_flags(const ContextRecord* record) {
  record->context->hooks.set_driver_flags(record->context, record->window_record->flags);
}

bool update_window_clip(ContextRecord* record) {
  WindowRecord* window = record->window_record;
  if (display_mode_changed(window)) refresh_window_surfaces(window);
  update_window_rect(window);
  if (hardware_enabled) window->flags.set(DriverFlag::full_screen, covers_display(window));
  copy_window_flags(record);

  GLContext* gc = record->context;
  record->needs_resize = !gc->hooks.finish_and_resize(gc, window->client.width(), window->client.height());
  return !record->needs_resize;
}

void refresh_window_surfaces(WindowRecord* window) {
  ContextRecord* record = context_bound_here(window);
  if (!record || !window->is_live_window() || listed_window_present()) return;
  drain_chip(record->context);
  adopt_display_mode(window);
  update_window_rect(window);
  window->flags.set(DriverFlag::full_screen, covers_display(window));
  window->drawable.buffers_made = false;
  revalidate_window(record);
  release_window_clipper(window);
  attach_window_clipper(window);
}

void follow_window(ContextRecord* record) {
  WindowRecord* window = record->window_record;
  GLContext* gc = record->context;
  if (window->hwnd && window->display_mode != last_display_mode()) refresh_window_surfaces(window);

  const Drawable& drawable = window->drawable;
  update_window_rect(window);
  const int width = window->client.width(), height = window->client.height();
  copy_window_flags(record);
  if (!gc->hooks.matches_drawable(gc)) gc->hooks.attach_drawable(gc, width, height);

  const bool fits = drawable.buffers_made && drawable.width == width && drawable.height == height &&
                    gc->window.width == width && gc->window.height == height &&
                    window->flags.has(DriverFlag::full_screen) == covers_display(window);
  if (record->needs_resize || !fits) update_window_clip(record);
}

}  // namespace zephrel
