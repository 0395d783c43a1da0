// Windows, their order on the screen, and their messages.
#include "win32/window.h"

#include <list>
#include <utility>

#include "kernel/kernel.h"
#include "win32/gdi.h"
#include "win32/pixel_format.h"

namespace zsim {
namespace {

// Keeps a simulated desktop as one list of windows, from which stacking, focus, visibility and
// message delivery all follow. Functions that open, close, move or raise a window hold the
// machine's lock and edit the list through change_desktop, which alerts the kernel driver when a
// drawable's place or visible part differs afterwards. Their messages go out with that lock
// released, since a subclassed window's procedure is the driver's. The Win32 entry points further
// down work on the same list.
struct {
  std::list<Window> windows;  // the top one first; it is the foreground window
  HDC screen_dc = nullptr;
  unsigned screen_dc_users = 0;
} desktop;

// Copies the handles so that the lock is free while each window is messaged or visited, and so
// that a procedure may open, close or raise windows without disturbing the caller's loop.
std::vector<HWND> window_handles() {
  MachineLock lock;
  std::vector<HWND> handles;
  for (const Window& window : desktop.windows) handles.push_back(window.handle);
  return handles;
}

LRESULT deliver(HWND handle, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  const auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(handle, GWLP_WNDPROC));
  // An unknown or null handle has no procedure, so a message to a window that closed in the
  // meantime ends here with 0.
  if (!procedure) return 0;
  // A subclassed window's procedure is the driver's, and this thread may never have been there.
  if (procedure != application_window_procedure && procedure != DefWindowProcA) meet_thread();
  return procedure(handle, message, wparam, lparam);
}

// Where each drawable lies, and what of it shows.
std::vector<std::pair<Region, Region>> drawable_places() {
  std::vector<std::pair<Region, Region>> places;
  for (const Window& window : desktop.windows) {
    // The result follows the list's order, so two drawables that swap places in it count as a
    // change even if neither covers the other. A window without a drawable matters only where it
    // covers one.
    if (kernel->drawables.contains(window.handle)) places.emplace_back(Region(window.rect), visible_region(window));
  }
  return places;
}

// The kernel driver hears of every change to the desktop, and tells its clients of those that concern a drawable.
template <class Change>
void change_desktop(Change change) {
  // The caller must hold the machine's lock, or another thread's edit could fall between the two
  // snapshots.
  const auto before = drawable_places();
  change();
  if (drawable_places() != before) kernel->ask_for_revalidation();
}

void place_window(void* dc, const RECT& rect) {
  {
    MachineLock lock;
    if (Window* window = window_of_dc(dc)) change_desktop([&] { window->rect = rect; });
  }
  send_message(dc, WM_WINDOWPOSCHANGED);
}

}  // namespace

void (*meet_thread)() = [] {};

void reset_windows() { desktop = {}; }

void report_window_leaks(LeakReport& report) {
  const auto is_subclassed = [](const Window& window) {
    return window.procedure != application_window_procedure && window.procedure != DefWindowProcA;
  };
  report.add(std::ranges::count_if(desktop.windows, is_subclassed), "subclassed windows");
  report.add(desktop.screen_dc_users, "device contexts of the screen");
}

Window* find_window(HWND handle) {
  // The pointer leads into a list node, so it survives reordering and the opening of other
  // windows, but not its own window's removal.
  const auto found = std::ranges::find(desktop.windows, handle, &Window::handle);
  return found == desktop.windows.end() ? nullptr : &*found;
}

Window* window_of_dc(const void* dc) {
  const auto found = std::ranges::find_if(desktop.windows, [dc](const Window& window) { return window.dc == dc; });
  return found == desktop.windows.end() ? nullptr : &*found;
}

Region visible_region(const Window& window) {
  Region region(intersection(window.rect, kernel->memory.screen().bounds()));
  for (const Window& above : desktop.windows) {
    // Compared by address, so the argument must be the list's own element: a copy would never
    // match and would lose its own area too. Take a window at x 0 to 100 under one of the same top
    // and height at x 60 to 160: x 0 to 60 is left.
    if (&above == &window) break;
    region.subtract(above.rect);
  }
  return region;
}

void broadcast_message(UINT message, WPARAM wparam, LPARAM lparam) {
  for (HWND handle : window_handles()) deliver(handle, message, wparam, lparam);
}

void* open_window(const ZsimWindow& window, const WindowOptions& options) {
  MachineLock lock;
  if (!kernel || window.width < 0 || window.height < 0) return nullptr;
  const int format = pixel_format_number(
      {0, window.double_buffered != 0, window.depth_bits, window.alpha_bits, window.stencil_bits, options.accum_bits});
  if (format == 0) return nullptr;
  const Window* parent = window_of_dc(options.parent);
  change_desktop([&] {
    // At the front of the list, so a new window is on top and in the foreground at once, without a
    // focus message.
    desktop.windows.push_front({.handle = new_handle<HWND>(),
                                .dc = create_display_dc(options.has_pixel_format ? format : 0),
                                .parent = parent ? parent->handle : nullptr,
                                .rect = moved({0, 0, window.width, window.height}, window.x, window.y),
                                .class_name = options.class_name,
                                .procedure = application_window_procedure,
                                .messages = {}});
  });
  return desktop.windows.front().dc;
}

void* open_plain_window(int x, int y, int width, int height, const std::string& class_name) {
  return open_window({x, y, width, height, 0, 16, 0, 0}, {.class_name = class_name, .has_pixel_format = false});
}

void move_window(void* dc, int x, int y) {
  const RECT old = window_rect(dc);
  place_window(dc, moved(old, x - old.left, y - old.top));
}

void resize_window(void* dc, int width, int height) {
  const RECT old = window_rect(dc);
  // Builds the new size at the origin, then shifts it to the old corner: 300 by 200 at (10, 20)
  // becomes 10, 20, 310, 220.
  place_window(dc, moved({0, 0, width, height}, old.left, old.top));
}

void focus_window(void* dc) {
  const HWND loser = GetForegroundWindow();
  {
    MachineLock lock;
    // The list's sort is stable and the comparison favours just the chosen window, so the others
    // keep their order: A, B, C with C chosen becomes C, A, B.
    change_desktop(
        [dc] { desktop.windows.sort([dc](const Window& a, const Window& b) { return a.dc == dc && b.dc != dc; }); });
  }
  if (loser != window_handle(dc)) deliver(loser, WM_KILLFOCUS);
  send_message(dc, WM_SETFOCUS);
}

LRESULT CALLBACK application_window_procedure(HWND handle, UINT message, WPARAM, LPARAM) {
  MachineLock lock;
  if (Window* window = find_window(handle)) window->messages.push_back(message);
  return application_answer;
}

LRESULT send_message(void* dc, UINT message, WPARAM wparam, LPARAM lparam) {
  return deliver(window_handle(dc), message, wparam, lparam);
}

std::vector<UINT> take_messages(void* dc) {
  MachineLock lock;
  Window* window = window_of_dc(dc);
  return window ? std::exchange(window->messages, {}) : std::vector<UINT>{};
}

WNDPROC window_procedure(void* dc) {
  return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window_handle(dc), GWLP_WNDPROC));
}

HWND window_handle(void* dc) { return WindowFromDC(static_cast<HDC>(dc)); }

RECT window_rect(void* dc) {
  MachineLock lock;
  const Window* window = window_of_dc(dc);
  return window ? window->rect : RECT{};
}

}  // namespace zsim

using namespace zsim;

void* zsim_open_window(const ZsimWindow* window) { return open_window(*window, {}); }

void zsim_close_window(void* dc) {
  // Must come before the removal, because deliver finds the procedure through the list and would
  // drop the message afterwards.
  send_message(dc, WM_DESTROY);
  MachineLock lock;
  size_t removed = 0;
  change_desktop([&] { removed = desktop.windows.remove_if([dc](const Window& window) { return window.dc == dc; }); });
  // Comes after the removal, so that no listed window holds a destroyed context, and is skipped
  // when the context had no window.
  if (removed) destroy_display_dc(dc);
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND handle, int index) {
  MachineLock lock;
  const Window* window = find_window(handle);
  return window && index == GWLP_WNDPROC ? reinterpret_cast<LONG_PTR>(window->procedure) : 0;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND handle, int index, LONG_PTR value) {
  MachineLock lock;
  Window* window = find_window(handle);
  if (!window || index != GWLP_WNDPROC) return 0;
  if (value == 0) fault("a window was left without a procedure");
  // The caller gets the old procedure back, to pass messages on to it and to restore it later.
  return reinterpret_cast<LONG_PTR>(std::exchange(window->procedure, reinterpret_cast<WNDPROC>(value)));
}

LRESULT WINAPI CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return procedure(window, message, wparam, lparam);
}

LRESULT WINAPI DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return 0; }

BOOL WINAPI EnumDesktopWindows(HDESK, WNDENUMPROC visit, LPARAM argument) {
  // Windows with a parent are passed over without a visit. The walk stops at the first visit that
  // returns FALSE, which becomes the result; an empty desktop gives TRUE.
  return std::ranges::all_of(window_handles(),
                             [&](HWND handle) { return GetParent(handle) || visit(handle, argument); });
}

HWND WINAPI GetForegroundWindow() {
  MachineLock lock;
  return desktop.windows.empty() ? nullptr : desktop.windows.front().handle;
}

HWND WINAPI GetParent(HWND handle) {
  MachineLock lock;
  const Window* window = find_window(handle);
  return window ? window->parent : nullptr;
}

BOOL WINAPI IsWindow(HWND handle) {
  MachineLock lock;
  return find_window(handle) != nullptr;
}

int WINAPI GetClassNameA(HWND handle, LPSTR name, int size) {
  MachineLock lock;
  const Window* window = find_window(handle);
  if (!window || size < 1) return 0;
  // One byte is kept for the terminator: "Render" into 4 bytes gives "Ren" and returns 3.
  const int length = window->class_name.copy(name, size - 1);
  name[length] = 0;
  return length;
}

BOOL WINAPI GetClientRect(HWND handle, RECT* rect) {
  MachineLock lock;
  const Window* window = find_window(handle);
  if (!window) return FALSE;
  *rect = {0, 0, width_of(window->rect), height_of(window->rect)};
  return TRUE;
}

BOOL WINAPI ClientToScreen(HWND handle, POINT* point) {
  MachineLock lock;
  const Window* window = find_window(handle);
  if (!window) return FALSE;
  point->x += window->rect.left;
  point->y += window->rect.top;
  return TRUE;
}

HDC WINAPI GetDC(HWND handle) {
  MachineLock lock;
  if (handle) {
    const Window* window = find_window(handle);
    return window ? window->dc : nullptr;
  }
  // Made on first use and then shared; the count tells how many callers have yet to release it.
  if (!desktop.screen_dc) desktop.screen_dc = create_display_dc(0);
  ++desktop.screen_dc_users;
  return desktop.screen_dc;
}

int WINAPI ReleaseDC(HWND, HDC dc) {
  MachineLock lock;
  // Window contexts are not counted, so releasing one just reports whether its window exists. The
  // null test keeps a null argument from matching a screen context that has not been created.
  if (!dc || dc != desktop.screen_dc) return window_of_dc(dc) != nullptr;
  if (desktop.screen_dc_users == 0) {
    fault("the screen's device context was released once too often");
    return FALSE;
  }
  --desktop.screen_dc_users;
  return TRUE;
}

HWND WINAPI WindowFromDC(HDC dc) {
  MachineLock lock;
  const Window* window = window_of_dc(dc);
  return window ? window->handle : nullptr;
}
