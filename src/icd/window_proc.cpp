// The procedure that the driver puts in front of a window's own. A context's state may be touched only from its own
// thread, so it acts for the one that the window's thread has bound; the others catch up in follow_window.
#include "chip/chip.h"
#include "chip/command_buffer.h"
#include "chip/device.h"
#include "chip/surface_lock.h"
#include "gl/context.h"
#include "icd/buffers.h"
#include "icd/linked_list.h"
#include "icd/listed_names.h"
#include "icd/process.h"
#include "icd/window_record.h"

namespace zephrel {

namespace {

// Reacts to the window messages that decide whether and where the driver may draw. gl_window_proc
// looks up the window's record, handle_message picks a handler, and the window's saved procedure
// then gets the same message. The handlers share the global hardware_enabled and the flags in the
// window record; set_window_flag changes a flag there first and then has copy_window_flags bring
// the bound context into line.
void set_window_flag(ContextRecord* record, DriverFlag flag, bool on) {
  record->window_record->flags.set(flag, on);
  copy_window_flags(record);
}

bool is_full_screen(const ContextRecord* record) { return record->window_record->flags.has(DriverFlag::full_screen); }

void on_destroy(WindowRecord* window) {
  const ContextRecord* user =
      find_from(context_list_head.next, [&](const ContextRecord& record) { return record.window_record == window; });
  // With no context left on this window the record can go at once. Otherwise contexts still point
  // to it, so it stays, marked as destroyed and without its buffers and clipper.
  if (!user) return destroy_window_record(window, 0);

  restore_window_proc(window);
  BufferLock lock{user->context->device.lock_page};
  window->destroyed = true;
  drawable_release_buffers(&window->drawable, 0);
  release_window_clipper(window);
}

void on_focus(ContextRecord* record) {
  hardware_enabled = true;
  set_window_flag(record, DriverFlag::focus_lost, false);
  if (is_full_screen(record)) device_interface.refresh_drawable(record->context);
}

// Whoever comes to the front may take all of video memory.
void on_focus_lost(ContextRecord* record) {
  GLContext* gc = record->context;
  set_window_flag(record, DriverFlag::focus_lost, true);
  device_interface.query_surface_state(gc);
  if (is_full_screen(record)) device_interface.wait_idle(gc);
}

void on_position_changed(ContextRecord* record) {
  record->needs_resize = true;
  // While the hardware is disabled the move is just noted in needs_resize.
  if (hardware_enabled) {
    SurfaceLock lock{record->context};
    update_window_clip(record);
  }
  device_interface.query_surface_state(record->context);
}

void rebuild_surfaces(ContextRecord* record) {
  SurfaceLock lock{record->context};
  refresh_window_surfaces(record->window_record);
  update_window_clip(record);
}

void on_display_change(WindowRecord* window, ContextRecord* record, const DisplayMode& mode) {
  // The new mode is stored even if the function returns early below, so a repeat of the same
  // announcement is not new.
  const bool is_new = std::exchange(window->announced_mode, mode) != mode;
  const bool suppressed = !is_drawable_depth(mode.bits);
  if (!suppressed) window->flags.clear(DriverFlag::display_8_bit);
  // Even where the window keeps its mode, nobody may go on drawing into the old screen.
  if (const ContextRecord* any = context_list_head.next)
    store_shared(any->context->device.lock_page->owner, LockPage::revalidate);
  drop_left_commands();
  if (window->flags.has(DriverFlag::full_screen) || !is_new || !hardware_enabled) return;

  // Covers the contexts of other windows too. They are merely marked here, since their state
  // belongs to their own threads.
  for (ContextRecord* each = context_list_head.next; each; each = each->next) {
    each->needs_resize = true;
    each->made_current_once = false;
  }
  // Sets the flag for a depth that cannot be drawn to; for a usable depth it was already cleared
  // above, before the early return.
  window->flags.set(DriverFlag::display_8_bit, suppressed);
  if (!record) return;
  copy_window_flags(record);
  if (!suppressed) rebuild_surfaces(record);
}

// The frame is painted when the window comes back from behind whatever had the display.
void on_frame_paint(WindowRecord* window, ContextRecord* record) {
  // An ordinary repaint ends here; the rest runs after the hardware was disabled, or for a
  // full-screen or screen-saver window.
  if (hardware_enabled && window->flags.none(DriverFlag::full_screen | DriverFlag::screen_saver)) return;
  hardware_enabled = true;
  if (!record) return;
  set_window_flag(record, DriverFlag::screen_saver, false);
  // The mode has to be back before the surfaces are rebuilt for it.
  if (is_full_screen(record)) set_display_mode(window->display_mode);
  rebuild_surfaces(record);
}

void on_system_command(ContextRecord* record, WPARAM command) {
  // Windows uses the low four bits of the command itself, so 0xF142 must still match
  // SC_SCREENSAVE, 0xF140.
  constexpr WPARAM system_bits = 0xF;
  if (is_full_screen(record) && !record->window_record->flags.has(DriverFlag::listed_class)) return;
  if ((command & ~system_bits) != SC_SCREENSAVE || !listed_window_present()) return;
  set_window_flag(record, DriverFlag::screen_saver, true);
  hardware_enabled = false;
}

void on_power_event(ContextRecord* record, WPARAM event) {
  if (event != PBT_APMSUSPEND && event != PBT_APMRESUMESUSPEND) return;
  // Suspending disables the hardware and sets the flag; resuming reverses both.
  hardware_enabled = event == PBT_APMRESUMESUSPEND;
  set_window_flag(record, DriverFlag::power_suspended, event == PBT_APMSUSPEND);
}

void handle_message(WindowRecord* window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null if this thread has no context bound to the window. The first three messages are handled
  // even then.
  ContextRecord* record = context_bound_here(window);
  switch (message) {
    case WM_DESTROY: return on_destroy(window);
    case WM_NCPAINT: return on_frame_paint(window, record);
    case WM_DISPLAYCHANGE:
      // The low word of lparam is the width and the high word the height: 0x03000400 means 1024 by
      // 768. wparam holds the bits per pixel.
      return on_display_change(window, record, {LOWORD(lparam), HIWORD(lparam), static_cast<int>(wparam)});
  }
  if (!record) return;
  switch (message) {
    case WM_SETFOCUS: return on_focus(record);
    case WM_KILLFOCUS: return on_focus_lost(record);
    case WM_WINDOWPOSCHANGED: return on_position_changed(record);
    case WM_SYSCOMMAND: return on_system_command(record, wparam);
    case WM_TIMER: return device_interface.query_surface_state(record->context);
    case WM_POWERBROADCAST: return on_power_event(record, wparam);
  }
}

}  // namespace

LRESULT CALLBACK gl_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  WNDPROC saved_proc = nullptr;
  {
    // Released before the saved procedure runs, because application code may take long or wait for
    // a thread that needs this lock.
    DriverLock lock;
    if (WindowRecord* window = find_window_record(nullptr, hwnd)) {
      // Copied before the message is handled, as WM_DESTROY may destroy the record.
      saved_proc = window->saved_proc;
      handle_message(window, message, wparam, lparam);
    }
  }
  return saved_proc ? CallWindowProcA(saved_proc, hwnd, message, wparam, lparam) : 0;
}

}  // namespace zephrel
