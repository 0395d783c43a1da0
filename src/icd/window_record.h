// What the driver keeps for each window or memory device context that it draws into. All of it needs driver_mutex.
#pragma once

#include "icd/context_record.h"
#include "icd/direct_draw.h"
#include "icd/drawable.h"
#include "icd/options.h"

namespace zephrel {

struct BufferRegionList;

// Whoever holds the lock page may use this; making and dropping the clipper needs the window to itself.
struct VisibleRegion {
  IDirectDrawClipper* clipper;
  bool valid;
  Rect window;  // on the screen, when the list was made
  int count;
  Rect* rects;  // in window coordinates; Drawable::clip_rects lies in the same block
};

struct SwapHintList {
  uint32_t capacity;
  Rect* rects;
};

struct WindowRecord {
  WindowRecord *prev, *next;
  HDC hdc;
  HWND hwnd;    // null for a memory device context
  HWND parent;  // or the window itself
  int pixel_format;
  Rect client;  // on the screen, no larger than it
  Drawable drawable;
  VisibleRegion visible;
  SwapHintList swap_hints;
  BufferRegionList* regions;
  bool uses_direct_draw;

  int bind_count;
  ContextHandle last_context;  // the one that was released from it last
  DisplayMode display_mode;    // that the buffers were made for
  DisplayMode announced_mode;  // by the last message
  DriverFlags flags;
  bool destroyed;  // the window is gone, but a context is still bound to it
  WNDPROC saved_proc;

  bool is_live_window() const { return hwnd && !destroyed; }
};

WindowRecord* find_window_record(HDC hdc, HWND hwnd);
WindowRecord* create_window_record(HDC hdc, HWND hwnd, const ContextRecord* creator);
void destroy_window_record(WindowRecord* window, uint32_t surface);
// Destroys the records that a context, deleted and out of the list, leaves behind, unless another context still
// refers to them.
void window_records_release(const ContextRecord* deleted, uint32_t surface);
void destroy_all_window_records();

void subclass_window(WindowRecord* window);
void restore_window_proc(WindowRecord* window);
LRESULT CALLBACK gl_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

void update_window_rect(WindowRecord* window);
// Hands the window's flags on to a context that is bound to it.
void copy_window_flags(const ContextRecord* record);

inline int window_display_width(const WindowRecord* window) { return window->display_mode.width; }
inline int window_display_bpp(const WindowRecord* window) { return window->display_mode.bits; }
inline bool window_changed_since_bind(const ContextRecord* record) { return record->hwnd != record->last_hwnd; }

// The rest needs the SurfaceLock of the calling thread's context.

// Fits the buffers and the context to the window as it is now.
bool update_window_clip(ContextRecord* record);
// Brings the buffers back after a change of the display mode or a loss of the surfaces.
void refresh_window_surfaces(WindowRecord* window);
// Catches up with what happened to the window unannounced, or on another thread.
void follow_window(ContextRecord* record);

void attach_window_clipper(WindowRecord* window);
void release_window_clipper(WindowRecord* window);

}  // namespace zephrel
