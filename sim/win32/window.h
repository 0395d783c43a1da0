// The window manager, as the rest of the machine sees it.
#pragma once

#include "machine.h"
#include "region.h"

namespace zsim {

// A window has no frame, and one device context for life.
struct Window {
  HWND handle;
  HDC dc;
  HWND parent;
  RECT rect;  // on the screen
  std::string class_name;
  WNDPROC procedure;
  std::vector<UINT> messages;  // those that reached the application
};

void reset_windows();
void report_window_leaks(LeakReport& report);

// Null when there is none.
Window* find_window(HWND handle);
Window* window_of_dc(const void* dc);

// The part of the screen that the window shows in.
Region visible_region(const Window& window);

// Run before a message goes to a subclassed window. The loader hooks it to make the thread known to the driver.
extern void (*meet_thread)();

// Sends the message to every window. The machine's lock must not be held.
void broadcast_message(UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace zsim
