// What acquiring and releasing the drawing lock do.
#include "chip/drawing_lock.h"

#include "chip/chip.h"
#include "chip/command_buffer.h"
#include "chip/context_drawable.h"
#include "chip/hardware_lock.h"
#include "chip/register_packets.h"
#include "chip/surface_lock.h"
#include "chip/tiles.h"
#include "icd/buffers.h"
#include "icd/visible_region.h"
#include "icd/window_record.h"
#include "texture/texture.h"

namespace zephrel {

namespace {

constexpr BufferKinds every_kind =
    BufferKind::front | BufferKind::back | BufferKind::depth | BufferKind::stencil | BufferKind::ownership;

// The slow path. It maps every buffer, so that an acquire nested in this one finds whichever it needs.
[[gnu::noinline]] bool map_buffers(GLContext* gc) {
  DeviceState& device = gc->device;
  device.mapped_buffers = {};
  if (!hardware_enabled) return false;

  SurfaceLock lock{gc};
  Drawable* drawable = gc->drawable;
  // Before the window is looked at, so that a change that the kernel driver stamps meanwhile is not stamped over.
  hw_lock_lost(gc);
  follow_window(gc->services.owner);
  if (!lock_drawable_buffers(drawable, gc)) return false;
  if (device.buffers_outdate_procs) {
    unlock_drawable_buffers(drawable);
    request_revalidate(gc);
    return false;
  }
  update_clip_rects(drawable);
  device.buffers_locked = true;
  device.mapped_buffers = every_kind;
  set_buffer_registers(gc);
  lock.keep_lock_page();
  return true;
}

inline bool acquire(GLContext* gc, bool (*lock)(GLContext* gc), BufferKinds kinds) {
  DeviceState& device = gc->device;
  if (device.mapped_buffers.any() && hardware_enabled.load(std::memory_order_relaxed) && lock(gc)) [[likely]] {
    if (device.registers.dirty.has(RegisterDirty::color_buffer)) [[unlikely]]
      set_buffer_registers(gc);
  } else if (!map_buffers(gc)) {
    return false;
  }
  if (kinds.has(BufferKind::front)) drawable_set_clip_rect(gc->drawable, gc->window.clip_rect);
  gc->vb.set_window_bias(device.window_bias);
  return true;
}

void emit_registers(GLContext* gc) {
  // A texture that came back may have had the state validated since the acquire.
  if (gc->device.registers.dirty.has(RegisterDirty::color_buffer)) set_buffer_registers(gc);
  gc->device.registers_lost ? emit_full_state(gc) : emit_dirty_state(gc);
}

// The registers wait while the processor draws: they may name a texture or a buffer that the chip does not have.
bool fb_access_acquire(GLContext* gc) {
  DeviceState& device = gc->device;
  if (!acquire(gc, device.lock, device.draw_kinds)) return false;
  texture_prepare_draw(gc);
  if (device.software_path) return true;
  if (device.registers_lost || device.registers.dirty.any()) emit_registers(gc);
  return true;
}

bool fb_access_begin(GLContext* gc, BufferKinds kinds) {
  return acquire(gc, kinds.has(BufferKind::front) ? hw_lock_via_surface : gc->device.lock, kinds);
}

void restore_window_bias(GLContext* gc) { gc->vb.set_window_bias({0, 0}); }

void fb_access_release(GLContext* gc) {
  restore_window_bias(gc);
  if (std::exchange(gc->device.buffers_locked, false)) [[unlikely]]
    unlock_drawable_buffers(gc->drawable);
  hw_unlock(gc);
}

// Without a drawable, or with a display that cannot be drawn on. The window's thread may have seen that change.
bool fb_access_none(GLContext* gc) {
  if (!gc->drawable) return false;
  SurfaceLock lock{gc};
  gc->device.drawable_record->address = 0;
  copy_window_flags(gc->services.owner);
  return false;
}

}  // namespace

void install_drawing_lock(GLContext* gc, bool can_draw) {
  DeviceState& device = gc->device;
  device.draw_acquire = can_draw ? fb_access_acquire : fb_access_none;
  device.read_acquire = can_draw ? fb_access_begin : +[](GLContext* gc, BufferKinds) { return fb_access_none(gc); };
  device.release = fb_access_release;
}

// At the address that this lock gives: a surface may move while it is unlocked.
bool hold_surface(ColorSurface& surface) {
  DrawableBuffer* buffer = surface.source;
  const Rect area = surface.accessible.moved(surface.x_origin, surface.y_origin);
  if (!buffer->relock || area.empty()) return true;
  uint8_t* corner;
  ptrdiff_t pitch;
  if (buffer->relock(buffer, area, &corner, &pitch) != LockResult::locked) return false;
  surface.base = corner - (area.y0 * pitch + area.x0 * surface.element_size);
  surface.pitch = pitch;
  return true;
}

// The processor reaches a surface only while it holds it. The chip's turns lock nothing, so the first access of the
// processor after them locks the surfaces where the last full lock found them, until the release. What cannot be
// held has nothing within reach meanwhile, and the next acquire maps it anew.
void hold_surfaces(GLContext* gc) {
  DeviceState& device = gc->device;
  SoftwareBuffers& buffers = gc->buffers;
  device.buffers_locked = true;
  if (hold_surface(buffers.front) && hold_surface(buffers.back)) return;
  unlock_drawable_buffers(gc->drawable);
  device.mapped_buffers = {};
  for (BufferObject* object : std::initializer_list<BufferObject*>{&buffers.front, &buffers.back, &buffers.depth})
    object->accessible = {};
}

// The colour buffers have addresses of their own; all depth buffers share one aperture.
void begin_buffer_access(GLContext* gc, BufferKinds kinds) {
  if (!gc->device.buffers_locked) hold_surfaces(gc);
  const DrawableBuffer& depth = gc->drawable->depth;
  if (kinds.has(BufferKind::depth) && depth.in_video_memory) {
    uint32_t* shared_area = from_word<uint32_t>(gc->device.shared_block.shared_area);
    store_shared(shared_area[SharedDeviceBlock::depth_aperture_surface],
                 make_surface_word(depth.chip_offset, depth.tile_columns, depth.element_size));
  }
  drain_chip(gc);
}

}  // namespace zephrel
