// The life of a context: created, made current, released and destroyed.
#include "chip/device.h"

#include "chip/command_buffer.h"
#include "chip/context_drawable.h"
#include "chip/hardware_lock.h"
#include "chip/kernel.h"
#include "chip/register_packets.h"
#include "chip/validate.h"
#include "dlist/dlist.h"
#include "icd/window_record.h"
#include "texture/texture.h"

namespace zephrel {

namespace {

// Creates contexts, ties them to a drawable and its window, and takes them apart again;
// device_interface and the hooks in each GLContext are the ways in. Creation acquires the lock
// page, the surface handle and the command buffer, while the shared block and the drawable's
// buffers wait for the first make-current. Each make-current attaches the drawable before anything
// that reads it, and ends by marking all state dirty. Release flushes what is left, then unbinds.
constinit DWORD thread_local_index = TLS_OUT_OF_INDEXES;

bool device_process_attach() {
  thread_local_index = TlsAlloc();
  return thread_local_index != TLS_OUT_OF_INDEXES;
}

void device_process_detach() {
  TlsFree(std::exchange(thread_local_index, TLS_OUT_OF_INDEXES));
  forget_shared_block();
  forget_texture_manager();
}

void destroy_device_context(GLContext* gc) {
  // Without an owner, create_device_context acquired nothing beyond the memory, so there is
  // nothing else to release.
  if (gc->services.owner) {
    context_free_state(gc);
    escape_release_cmd_buffer(gc);
    escape_release_lock_page(gc);
    escape_release_shared_block(gc);
    escape_release_heap2_info();
  }
  // The allocator must get its own pointer back, not gc, which may lie some bytes further on.
  gc->services.free(gc, gc->device.raw_block);
}

// A first make-current that failed may have come part of the way before.
bool set_up_context(GLContext* gc) {
  if (!gc->device.shared_block.shared_area && !escape_get_shared_block(gc)) return false;
  escape_get_heap2_info(gc);
  init_drawable_buffers(gc);
  // Fitting comes after the defaults, so the window's size has the last word on the viewport and
  // the scissor box.
  if (!context_set_defaults(gc) || !fit_to_window(gc)) return false;
  gc->procs.validate(gc);
  return true;
}

// The registers and the buffers are programmed by the first acquire.
bool device_make_current(GLContext* gc, DriverFlags window_flags) {
  load_dispatch_tables(gc);
  gc->begin_state = BeginState::needs_validation;
  gc->device.owner_thread = GetCurrentThreadId();
  attach_drawable(gc);
  set_driver_flags(gc, window_flags);
  // Chosen at each make-current, because the same context may go from a window to a bitmap, for
  // which there is no waiting on the chip.
  gc->procs.wait_idle = gc->drawable->visual.memory_dc ? noop<GLContext*> : escape_wait_idle;

  if (!gc->initialised) {
    // A failure leaves initialised false, so the next make-current tries the set-up again.
    if (!set_up_context(gc)) return false;
    gc->initialised = true;
  } else {
    select_draw_buffer(gc);
    // A context that comes back keeps the application's viewport and scissor box unless its window
    // changed in the meantime.
    if (window_changed_since_bind(gc->services.owner)) fit_to_window(gc);
    follow_window(gc->services.owner);
    device_window_changed(gc);
  }
  mark_all_dirty(gc);
  return true;
}

void device_detach_drawable(GLContext* gc) {
  // Flushed while the drawable is still attached, as the commands draw into its buffers.
  hw_flush(gc);
  unbind_drawable_surfaces(gc);
}

bool device_release_current(GLContext* gc) {
  // Refused in selection or feedback mode and between glBegin and glEnd, before anything has been
  // changed.
  if (gc->render_mode != GL_RENDER || gc->begin_state == BeginState::inside) return false;
  device_detach_drawable(gc);
  return true;
}

bool device_share_lists(GLContext* gc, GLContext* other) {
  if (gc == other) return true;
  dlist_share(gc, other);
  share_texture_namespace(gc, other);
  return true;
}

void install_device_hooks(GLContext* gc) {
  gc->hooks = {.destroy = destroy_device_context,
               .make_current = device_make_current,
               .release = device_release_current,
               .detach_drawable = device_detach_drawable,
               .share_lists = device_share_lists,
               .set_driver_flags = set_driver_flags,
               .finish_and_resize = device_finish_and_resize,
               .matches_drawable = device_matches_drawable,
               .attach_drawable = device_attach_drawable};
  ContextProcedures& procs = gc->procs;
  procs.validate = validate_and_flush_deferred;
  procs.select_draw_buffer = select_draw_buffer;
  procs.window_changed = device_window_changed2;
  procs.viewport_changed = device_window_changed;
  procs.begin_buffer_access = begin_buffer_access;
  // Both hand over commands without waiting for them; the waiting is wait_idle's part, as in
  // drain_chip.
  procs.flush = procs.finish = hw_flush;
  procs.wait_idle = escape_wait_idle;
  install_drawing_lock(gc, false);
}

void reset_register_images(GLContext* gc) { gc->device.registers = {}; }

GLContext* allocate_context(const WindowSystemServices& services) {
  constexpr uintptr_t alignment = alignof(GLContext);
  auto* raw = static_cast<uint8_t*>(services.calloc(nullptr, 1, sizeof(GLContext) + alignment));
  if (!raw) return nullptr;
  // Unsigned negation gives the distance to the next aligned address: 0x1008 with alignment 16
  // leaves 8, hence 0x1010. The extra bytes requested above make room for it. No constructor runs,
  // so members start as zero bytes.
  auto* gc = reinterpret_cast<GLContext*>(raw + -reinterpret_cast<uintptr_t>(raw) % alignment);
  gc->device.raw_block = raw;
  return gc;
}

GLContext* create_device_context(const WindowSystemServices& services, const VisualConfig& visual) {
  GLContext* gc = allocate_context(services);
  if (!gc) return nullptr;
  gc->services = services;
  gc->visual = visual;
  gc->device.flags = read_driver_options();
  install_device_hooks(gc);
  reset_register_images(gc);

  // The chain stops at the first failure, so the destruction below meets a context that has only
  // part of its resources.
  if (services.owner && !(context_init_state(gc) && escape_get_lock_page(gc) && escape_get_surface_handle(gc) &&
                          escape_get_cmd_buffer(gc))) {
    // Copied out first, since destroying the context frees the memory that holds the handle.
    const uint32_t surface = gc->device.surface_handle;
    destroy_device_context(gc);
    escape_release_surface(services, surface);
    return nullptr;
  }
  hardware_enabled = true;
  return gc;
}

uint32_t get_surface_handle(const GLContext* gc) { return gc->device.surface_handle; }

SwapHints get_swap_hint_bounds(const GLContext* gc) { return gc->device.drawable_record->swap_hints; }

void set_swap_hint_bounds(GLContext* gc, const SwapHints& hints) {
  // Empty bounds always go with a count of 0, whatever count the caller gave.
  gc->device.drawable_record->swap_hints = {hints.bounds.empty() ? 0 : hints.count, hints.bounds};
}

void set_pending_flag(GLContext* gc, bool pending) {
  gc->device.deferred_clear = pending;
  // The pending clear is looked at during validation, so the next drawing command has to validate.
  request_revalidate(gc);
}

}  // namespace

constinit const DeviceInterface device_interface = {
    .process_attach = device_process_attach,
    .process_detach = device_process_detach,
    .create_context = create_device_context,
    .get_surface_handle = get_surface_handle,
    .release_surface = escape_release_surface,
    .refresh_drawable = escape_refresh_drawable,
    .query_primary = escape_query_primary,
    .query_surface_state = escape_query_surface_state,
    .get_swap_hint_bounds = get_swap_hint_bounds,
    .set_swap_hint_bounds = set_swap_hint_bounds,
    .set_pending_flag = set_pending_flag,
    .wait_idle = device_wait_idle,
    .evict_textures = evict_all_textures,
};

}  // namespace zephrel
