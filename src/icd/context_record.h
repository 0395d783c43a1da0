// What the window-system side knows of a context. All of it needs driver_mutex, but that a thread may read the
// record of its own current context.
#pragma once

#include "icd/visual.h"
#include "icd/win32.h"

namespace zephrel {

struct DispatchTable;
struct GLContext;
struct WindowRecord;

using ContextHandle = ULONG;
using SetProcTableFn = void(WINAPI*)(const DispatchTable* table);

struct ContextRecord {
  ContextRecord *prev, *next;
  GLContext* context;
  VisualConfig visual;
  DWORD owner_thread;
  bool made_current_once;
  bool needs_resize;
  ContextHandle handle;
  HWND hwnd;       // while bound
  HWND last_hwnd;  // kept after the release
  HDC hdc;
  int pixel_format;
  SetProcTableFn set_proc_table;
  WindowRecord* window_record;  // null while unbound

  bool bound() const { return window_record != nullptr; }
};

// It has handle 0, and stands for the absence of a context.
inline constinit ContextRecord context_list_head{};

inline GLContext* default_context() { return context_list_head.context; }

bool create_default_context();
void thread_attach();
// Cuts every context loose from its window and from the list, and destroys the default one.
void forget_contexts();

// The calling thread's context, when that is bound to this window. A thread has no other bound context.
ContextRecord* context_bound_here(const WindowRecord* window);

void build_visual_config(VisualConfig* visual, const PIXELFORMATDESCRIPTOR& format);

}  // namespace zephrel
