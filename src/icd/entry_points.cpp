// The driver's face towards the system's OpenGL library: contexts, by their handles.
#include "chip/device.h"
#include "chip/surface_lock.h"
#include "gl/context.h"
#include "icd/context_record.h"
#include "icd/heap.h"
#include "icd/linked_list.h"
#include "icd/process.h"
#include "icd/window_record.h"

namespace zephrel {

namespace {

// Ties contexts to threads and windows. A thread's word holds its current context, and the default
// context, whose record is the list head, stands there while no other is bound. DrvSetContext
// looks up the handle, set_context finds or makes the window record, bind_context moves the links,
// and make_current has the core take over the drawable. Binding raises the window's bind_count and
// unbinding lowers it. The exported functions hold DriverLock while they search the list or change
// a binding, and the static helpers rely on that.
constexpr DWORD no_thread = ~DWORD{0};

// Starts at 1 because 0 means no context: creation returns it on failure, DrvSetContext takes it
// as a request for none, and the list head carries it.
constinit ContextHandle next_context_handle = 1;

void set_thread_context(GLContext* gc) { write_thread_word(gc); }

// The system sends no attach call for threads that already ran when a library was loaded. Such a
// thread gets the default context here, so that the entry points can follow services.owner without
// a test.
GLContext* current_context_or_attach() {
  if (!current_context()) thread_attach();
  return current_context();
}

void install_null_dispatch(GLContext* gc) { gc->dispatch.active = null_dispatch_table; }
bool has_null_dispatch(const GLContext* gc) { return gc->dispatch.active.glBegin == null_dispatch_table.glBegin; }

// Null for handle 0 too.
ContextRecord* find_context_by_handle(ContextHandle handle) {
  // The search starts behind the head, so the default context's record, which has handle 0, is
  // never found and cannot be bound or deleted by handle.
  return find_from(context_list_head.next, [&](const ContextRecord& record) { return record.handle == handle; });
}

void context_list_link(ContextRecord* record) { link_behind(context_list_head, record); }
void context_list_unlink(ContextRecord* record) { unlink(record); }

bool bound_to_another_thread(const ContextRecord* record) {
  return record->bound() && record->owner_thread != GetCurrentThreadId();
}

bool create_core_context(ContextRecord* record, const PIXELFORMATDESCRIPTOR& format) {
  build_visual_config(&record->visual, format);
  record->context = device_interface.create_context(window_system_services(record), record->visual);
  return record->context != nullptr;
}

void refresh_core_context(ContextRecord* record) { device_interface.refresh_drawable(record->context); }

void link_to_window(ContextRecord* record, WindowRecord* window, HDC hdc) {
  ++window->bind_count;
  record->window_record = window;
  record->owner_thread = GetCurrentThreadId();
  record->hwnd = window->hwnd;
  record->hdc = hdc;
}

void unlink_from_window(ContextRecord* record) {
  WindowRecord* window = std::exchange(record->window_record, nullptr);
  record->owner_thread = no_thread;
  record->hwnd = nullptr;
  window->last_context = record->handle;
  // The clipper goes with the last binding; make_current attaches it again for the next one.
  if (--window->bind_count == 0) release_window_clipper(window);
}

// Ends the binding of the calling thread's context, in whatever state that is.
void leave_window(ContextRecord* record) {
  record->context->hooks.detach_drawable(record->context);
  unlink_from_window(record);
  set_thread_context(default_context());
}

bool make_current(ContextRecord* record, WindowRecord* window, bool new_window) {
  GLContext* gc = record->context;
  SurfaceLock lock{gc};
  refresh_core_context(record);
  if (!gc->hooks.make_current(gc, window->flags)) return false;

  attach_window_clipper(window);
  if (record->needs_resize) {
    update_window_clip(record);
    if (!record->made_current_once) {
      refresh_window_surfaces(window);
      // What another context or GDI has drawn there stays.
      device_interface.set_pending_flag(gc, false);
    }
  }
  // New buffers hold nothing yet, whichever context comes to them first.
  if (new_window && window->hwnd) device_interface.set_pending_flag(gc, true);
  record->made_current_once = true;
  record->last_hwnd = window->hwnd;
  return true;
}

// Only a first make-current can fail here, so a failure never has an earlier binding of this context to restore.
bool bind_context(ContextRecord* record, WindowRecord* window, HDC hdc, bool new_window) {
  GLContext* previous = current_context();
  if (previous != default_context()) previous->procs.flush(previous);
  // A record links to one window at a time. The old link must go before link_to_window overwrites
  // window_record, or the old window's bind_count would never come down. DrvSetContext has already
  // turned away a record bound to another thread.
  if (record->bound()) leave_window(record);

  const HDC old_hdc = record->hdc;
  link_to_window(record, window, hdc);
  set_thread_context(record->context);
  if (!make_current(record, window, new_window)) {
    // This leaves the default context in the thread word and does not touch hdc, so both are put
    // back by hand afterwards.
    leave_window(record);
    record->hdc = old_hdc;
    set_thread_context(previous);
    return false;
  }
  // The previous context gives up its window only once the new binding stands. If both use the
  // same window, its bind_count goes from 1 to 2 and back to 1, never reaching 0, so the clipper
  // stays. If previous is this same context, its old binding has already ended above. leave_window
  // sets the default context, which is why the new one is set again below.
  if (previous != default_context() && previous != record->context) leave_window(previous->services.owner);
  set_thread_context(record->context);
  return true;
}

bool set_context(ContextRecord* record, HDC hdc, HWND hwnd) {
  WindowRecord* window = find_window_record(hdc, hwnd);
  if ((window ? window->pixel_format : GetPixelFormat(hdc)) != record->pixel_format) return false;

  const bool new_window = !window;
  if (new_window) window = create_window_record(hdc, hwnd, record);
  if (!window) return false;
  if (bind_context(record, window, hdc, new_window)) {
    subclass_window(window);
    return true;
  }
  // Only a record made in this call is destroyed, since one that was found may have other contexts
  // bound to it.
  if (new_window) destroy_window_record(window, device_interface.get_surface_handle(record->context));
  return false;
}

BOOL is_window_dc(HDC hdc) { return GetObjectType(hdc) == OBJ_DC; }

}  // namespace

bool create_default_context() {
  DriverLock lock;
  GLContext* gc = device_interface.create_context(window_system_services(nullptr), VisualConfig{});
  if (!gc) return false;
  // With the list head as its owner, the default context can be handled like the others wherever
  // services.owner is followed.
  gc->services.owner = &context_list_head;
  install_null_dispatch(gc);
  context_list_head.context = gc;
  return true;
}

void thread_attach() { set_thread_context(default_context()); }

void forget_contexts() {
  for (ContextRecord* record = context_list_head.next; record; record = record->next) {
    record->window_record = nullptr;
    record->context->drawable = nullptr;
  }
  if (GLContext* gc = default_context()) {
    gc->services.owner = nullptr;
    gc->hooks.destroy(gc);
  }
  context_list_head = {};
  next_context_handle = 1;
  set_thread_context(nullptr);
}

// Answers for the calling thread only: a context that another thread has bound to the window is
// not found.
ContextRecord* context_bound_here(const WindowRecord* window) {
  const GLContext* gc = current_context();
  return gc && gc->services.owner->window_record == window ? gc->services.owner : nullptr;
}

extern "C" {

ContextHandle WINAPI DrvCreateLayerContext(HDC hdc, int layer) {
  const int pixel_format = GetPixelFormat(hdc);
  if (layer != 0) return 0;
  current_context_or_attach();
  PIXELFORMATDESCRIPTOR format{};
  if (pixel_format == 0 || !DescribePixelFormat(hdc, pixel_format, sizeof format, &format)) return 0;

  DriverLock lock;
  const ContextHandle handle = next_context_handle++;
  auto* record = heap_new<ContextRecord>();
  if (!record) return 0;
  record->owner_thread = no_thread;
  record->needs_resize = true;
  record->handle = handle;
  record->hwnd = record->last_hwnd = WindowFromDC(hdc);
  record->hdc = hdc;
  record->pixel_format = pixel_format;
  if (!create_core_context(record, format)) {
    heap_free(record);
    return 0;
  }
  // The record joins the list last, so no search meets one without a core context, and the failure
  // paths above have nothing to unlink.
  context_list_link(record);
  return handle;
}

ContextHandle WINAPI DrvCreateContext(HDC hdc) { return DrvCreateLayerContext(hdc, 0); }

const DispatchTable* WINAPI DrvSetContext(HDC hdc, ContextHandle handle, SetProcTableFn set_proc_table) {
  GLContext* gc = current_context_or_attach();
  const ContextRecord* current = gc->services.owner;
  // Setting what is already current returns at once, without the lock. After a call with handle 0
  // the context is still bound but holds the null table, so the same handle and device context
  // must then take the long way.
  if (current->handle == handle && current->hdc == hdc && !has_null_dispatch(gc)) return &gc->dispatch.active;

  DriverLock lock;
  const DWORD type = GetObjectType(hdc);
  if (type != OBJ_DC && type != OBJ_MEMDC) return nullptr;
  if (handle == 0) {
    // Only the dispatch table is replaced; the context stays bound to its window. The default
    // context has had this table since it was created.
    if (gc != default_context()) install_null_dispatch(gc);
    context_list_head.set_proc_table = set_proc_table;
    return &gc->dispatch.active;
  }

  ContextRecord* record = find_context_by_handle(handle);
  const HWND hwnd = type == OBJ_DC ? WindowFromDC(hdc) : nullptr;
  const bool has_target = type == OBJ_DC ? hwnd != nullptr : GetCurrentObject(hdc, OBJ_BITMAP) != nullptr;
  if (!record || !has_target || bound_to_another_thread(record) || !set_context(record, hdc, hwnd)) return nullptr;
  record->set_proc_table = set_proc_table;
  return &record->context->dispatch.active;
}

BOOL WINAPI DrvReleaseContext(ContextHandle) {
  GLContext* gc = current_context_or_attach();
  DriverLock lock;
  if (gc == default_context()) return TRUE;
  // Read before the release hook runs, so that the later call gets the drawable that was bound,
  // whatever the hook leaves in gc.
  Drawable* drawable = gc->drawable;
  if (!gc->hooks.release(gc)) return FALSE;
  gc->services.set_cooperative_level(drawable, false);
  unlink_from_window(gc->services.owner);
  set_thread_context(default_context());
  return TRUE;
}

BOOL WINAPI DrvDeleteContext(ContextHandle handle) {
  current_context_or_attach();
  DriverLock lock;
  ContextRecord* record = find_context_by_handle(handle);
  if (!record || bound_to_another_thread(record)) return FALSE;
  if (record->bound()) leave_window(record);

  GLContext* gc = record->context;
  // Asked for while the context still exists: the hook below destroys it, yet the two release
  // calls after it need the handle. The record itself is freed last because those calls still use
  // it.
  const uint32_t surface = device_interface.get_surface_handle(gc);
  gc->hooks.destroy(gc);
  context_list_unlink(record);
  window_records_release(record, surface);
  device_interface.release_surface(window_system_services(record), surface);
  heap_free(record);
  return TRUE;
}

BOOL WINAPI DrvShareLists(ContextHandle first, ContextHandle second) {
  current_context_or_attach();
  DriverLock lock;
  const ContextRecord* giver = find_context_by_handle(first);
  const ContextRecord* taker = find_context_by_handle(second);
  return giver && taker && giver->context->hooks.share_lists(taker->context, giver->context);
}

PROC WINAPI DrvGetProcAddress(LPCSTR name) {
  if (current_context_or_attach() == default_context() || !name) return nullptr;
  return reinterpret_cast<PROC>(find_extension_stub(name));
}

BOOL WINAPI DrvValidateVersion(ULONG version) { return version <= 1; }
BOOL WINAPI DrvCopyContext(ContextHandle, ContextHandle, UINT) { return FALSE; }

// There are no layer planes.
BOOL WINAPI DrvDescribeLayerPlane(HDC, int, int, UINT, LAYERPLANEDESCRIPTOR*) { return TRUE; }
int WINAPI DrvGetLayerPaletteEntries(HDC hdc, int, int, int, COLORREF*) { return is_window_dc(hdc); }
BOOL WINAPI DrvRealizeLayerPalette(HDC hdc, int, BOOL) { return is_window_dc(hdc); }
int WINAPI DrvSetLayerPaletteEntries(HDC, int, int, int, const COLORREF*) { return 0; }

}  // extern "C"

}  // namespace zephrel
