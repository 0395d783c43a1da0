// The window-system services.
#include "icd/services.h"

#include "gl/context.h"
#include "icd/context_record.h"
#include "icd/direct_draw.h"
#include "icd/heap.h"
#include "icd/window_record.h"

namespace zephrel {

namespace {

// Supplies the function table through which the GL core reaches the heap, the window and the
// process. Callbacks that take a GLContext go through gc->services.owner to its window record,
// while those that take a ContextRecord get the owner directly. The four allocators ignore their
// context, so they work while the owner is still null.
void* services_alloc(GLContext*, size_t size) { return heap_alloc(size); }
void* services_calloc(GLContext*, size_t count, size_t size) { return heap_calloc(count, size); }
void* services_realloc(GLContext*, void* block, size_t size) { return heap_realloc(block, size); }
void services_free(GLContext*, void* block) { heap_free(block); }

void services_abort() {
  constexpr UINT aborted = 3;
  ExitProcess(aborted);
}

Drawable* services_get_drawable(GLContext* gc) { return &gc->services.owner->window_record->drawable; }

void services_get_window_size(GLContext* gc, int* width, int* height) {
  // Brings the stored client rectangle up to date first, since the size is read from it.
  WindowRecord* window = gc->services.owner->window_record;
  update_window_rect(window);
  *width = window->client.width();
  *height = window->client.height();
}

// Any device context of the display reaches the kernel driver, so the screen's serves once the window is gone.
HWND live_window(const ContextRecord* owner) { return owner->hwnd && IsWindow(owner->hwnd) ? owner->hwnd : nullptr; }

void* services_get_hdc(ContextRecord* owner) {
  // WindowFromDC also gives null for a memory device context, so such an owner gets one from GetDC
  // as well.
  return WindowFromDC(owner->hdc) ? owner->hdc : GetDC(live_window(owner));
}

void services_release_hdc(ContextRecord* owner, void* hdc) {
  // The owner's own handle is left alone; a different one came from GetDC and has to go back.
  if (hdc != owner->hdc) ReleaseDC(live_window(owner), static_cast<HDC>(hdc));
}

void* services_get_hwnd(ContextRecord* owner) { return owner->hwnd; }

void services_set_cooperative_level(Drawable* drawable, bool exclusive) {
  if (drawable->window->is_live_window()) set_cooperative_level(drawable->window->parent, exclusive);
}

bool services_low_memory() {
  // 64 << 20 is 67,108,864 bytes, compared with the physical memory that is free now.
  constexpr size_t enough = 64 << 20;
  MEMORYSTATUS status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatus(&status);
  return status.dwAvailPhys < enough;
}

}  // namespace

WindowSystemServices window_system_services(ContextRecord* owner) {
  // The order must follow the struct, with the inner braces filling its base. get_hdc and get_hwnd
  // have the same type, so swapping them would still compile.
  return {{services_alloc, services_calloc, services_realloc, services_free},
          services_abort,
          services_get_drawable,
          services_get_window_size,
          owner,
          services_get_hdc,
          services_release_hdc,
          services_get_hwnd,
          services_set_cooperative_level,
          services_low_memory};
}

void notify_loader_dispatch_table(GLContext* gc, const DispatchTable* table) {
  if (const SetProcTableFn notify = gc->services.owner->set_proc_table) notify(table);
}

}  // namespace zephrel
