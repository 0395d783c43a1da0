// Keeping a context in step with its drawable.
#include "chip/context_drawable.h"

#include "chip/command_buffer.h"
#include "chip/hardware_lock.h"
#include "chip/surface_lock.h"
#include "chip/validate.h"
#include "gl/entry_points.h"
#include "icd/buffers.h"
#include "icd/window_record.h"
#include "swrast/swrast.h"
#include "texture/texture.h"

namespace zephrel {

namespace {

// This may be in the midst of a validation, which would take the bits for done.
void invalidate_for_window(GLContext* gc, DirtyBits bits) {
  gc->device.mapped_buffers = {};
  gc->device.window_changes |= bits;
  invalidate(gc, bits);
}

// There is no memory behind it until the next acquire.
void buffer_attach(BufferObject* object, DrawableBuffer* buffer, GLContext* gc) {
  // The base is not set here, and the empty rectangle keeps software from any pixel until
  // set_buffer_registers describes the buffer.
  object->gc = gc;
  object->source = buffer;
  object->element_size = buffer->element_size;
  object->accessible = {};
}

void buffer_detach(BufferObject* object) {
  object->source = nullptr;
  object->base = nullptr;
  object->accessible = {};
}

// The buffer objects point into the drawable and do not own it, so it must stay alive until
// unbind_drawable_surfaces or the next attach.
void bind_drawable_surfaces(GLContext* gc) {
  SoftwareBuffers& buffers = gc->buffers;
  Drawable* drawable = gc->drawable;
  buffer_attach(&buffers.front, &drawable->front, gc);
  buffer_attach(&buffers.back, &drawable->back, gc);
  buffer_attach(&buffers.depth, &drawable->depth, gc);
  buffer_attach(&buffers.stencil, &drawable->stencil, gc);
  buffer_attach(&buffers.ownership, &drawable->ownership, gc);
  invalidate_for_window(gc, Dirty::depth | Dirty::window | Dirty::draw_buffer);
}

// A window's colour buffers have the display's depth, whatever its pixel format was chosen for.
void set_pixel_layout(GLContext* gc) {
  VisualConfig& visual = gc->visual;
  const int bits = gc->drawable->front.bits_per_element;
  // The depth and the masks are changed together here, so an equal depth means that the rest of
  // the layout needs no change.
  if (bits == visual.color_bits) return;
  const VisualConfig& chosen = gc->drawable->visual;
  // Any depth but 32 is laid out as 5-6-5 without alpha: red in bits 11 to 15, green in 5 to 10,
  // blue in 0 to 4.
  const bool wide = bits == 32;
  visual.color_bits = bits;
  visual.red_bits = visual.blue_bits = wide ? 8 : 5;
  visual.green_bits = wide ? 8 : 6;
  visual.alpha_bits = wide ? chosen.alpha_bits : 0;
  visual.red_mask = wide ? 0xFF0000 : 0xF800;
  visual.green_mask = wide ? 0xFF00 : 0x7E0;
  visual.blue_mask = wide ? 0xFF : 0x1F;
  visual.alpha_mask = wide ? chosen.alpha_mask : 0;
}

BufferKinds kinds_in_video_memory(const Drawable& drawable) {
  BufferKinds kinds;
  // Buffers not yet made, or of a window without area, count as being nowhere, whatever their own
  // flags say.
  if (!drawable.buffers_made || drawable.width == 0 || drawable.height == 0) return kinds;
  kinds.set(BufferKind::front, drawable.front.in_video_memory);
  kinds.set(BufferKind::back, drawable.back.in_video_memory);
  kinds.set(BufferKind::depth, drawable.depth.in_video_memory);
  return kinds;
}

void note_buffer_placement(GLContext* gc) {
  const BufferKinds kinds = kinds_in_video_memory(*gc->drawable);
  const BufferKinds before = std::exchange(gc->buffers.drawable_by_chip, kinds);
  if (kinds == before) return;
  // Losing a kind from video memory outdates the chosen procedures: front, back and depth before,
  // but front and back now, sets the flag. A kind that is merely gained does not, though it still
  // invalidates the draw buffer.
  if (!kinds.all(before)) gc->device.buffers_outdate_procs = true;
  invalidate_for_window(gc, Dirty::draw_buffer);
}

void update_scissor_inside(GLContext* gc) {
  // Compares the current clip rectangle and viewport, so it has to run after both have been
  // updated.
  gc->window.viewport_inside = gc->window.clip_rect.contains(viewport_rect(gc));
  gc->device.registers.dirty |= RegisterDirty::scissor;
}

// The raster position keeps its distance from the bottom row.
void set_window_size(GLContext* gc, int width, int height) {
  WindowState& window = gc->window;
  if (window.width == width && window.height == height) return;
  // Needs the old height, so it comes before the assignment below. If the height grows from 100 to
  // 150, a raster y of 30 becomes 80, and both are 70 from the bottom.
  if (window.y_inverted) gc->raster_pos.vertex.window.y += static_cast<float>(height - window.height);
  window.width = width;
  window.height = height;
  update_window_clip_rect(gc);
  update_viewport_transform(gc);
  update_scissor_inside(gc);
  invalidate_for_window(gc, Dirty::window);
}

bool update_window_size(GLContext* gc, int width, int height) {
  const Drawable& drawable = *gc->drawable;
  // Buffers that already have this size are kept. The placement and the context's own size are
  // still brought up to date, because another context may have resized the drawable; the result
  // speaks for the buffers alone.
  const bool sized = drawable.buffers_made && drawable.width == width && drawable.height == height;
  const bool made = sized || resize_drawable_buffers(gc, width, height);
  note_buffer_placement(gc);
  set_window_size(gc, width, height);
  return made;
}

// Inside a drawing lock the buffers stay as they are.
bool refresh_window_size(GLContext* gc) {
  if (!can_lock_surfaces(gc)) return true;
  DriverLock mutex;
  int width, height;
  gc->services.get_window_size(gc, &width, &height);
  // An unchanged size returns before the SurfaceLock is taken. The order is DriverLock first, then
  // SurfaceLock.
  if (width == gc->window.width && height == gc->window.height) return true;
  SurfaceLock lock{gc};
  return update_window_clip(gc->services.owner);
}

}  // namespace

void attach_drawable(GLContext* gc) {
  gc->drawable = gc->services.get_drawable(gc);
  bind_drawable_surfaces(gc);
  if (gc->window.y_inverted == gc->drawable->y_inverted) return;
  gc->window.y_inverted = gc->drawable->y_inverted;
  float& raster_y = gc->raster_pos.vertex.window.y;
  // Mirrors the raster position within the height that the context knows so far; a new window size
  // is applied later. Mirroring twice at the same height gives the first value back.
  raster_y = static_cast<float>(gc->window.height) - subpixel_step - raster_y;
  invalidate_for_window(gc, Dirty::all);
}

void init_drawable_buffers(GLContext* gc) {
  SoftwareBuffers& buffers = gc->buffers;
  // Comes first, so that the set-ups below find the display's depth in gc->visual.
  set_pixel_layout(gc);
  init_colour_surface(gc, &buffers.front);
  init_colour_surface(gc, &buffers.back);
  depth_buffer_setup(gc, &buffers.depth);
  bind_drawable_surfaces(gc);
  select_draw_buffer(gc);
  invalidate_for_window(gc, Dirty::all);
}

void unbind_drawable_surfaces(GLContext* gc) {
  SoftwareBuffers& buffers = gc->buffers;
  for (BufferObject* object : std::initializer_list<BufferObject*>{&buffers.front, &buffers.back, &buffers.depth,
                                                                   &buffers.stencil, &buffers.ownership})
    buffer_detach(object);
  // From here until the next attach_drawable, nothing that reads gc->drawable may run. Commands
  // still waiting must be flushed before, as device_detach_drawable does.
  gc->drawable = nullptr;
  install_drawing_lock(gc, false);
}

bool resize_drawable_buffers(GLContext* gc, int width, int height) {
  Drawable* drawable = gc->drawable;
  // The chip may still be drawing into the buffers that are about to be freed.
  drain_chip(gc);
  if (drawable->width != width || drawable->height != height) {
    // Both go before either comes back, so that they need not fit beside their old selves.
    free_buffer(&drawable->back, drawable, gc->device.surface_handle);
    free_buffer(&drawable->depth, drawable, gc->device.surface_handle);
    // Set before the reallocation, because depth_buffer_alloc takes the size to ask for from the
    // drawable.
    drawable->width = width;
    drawable->height = height;
  }
  const bool made = realloc_drawable_buffers(drawable, gc);
  gc->services.set_cooperative_level(drawable, drawable->window->flags.has(DriverFlag::exclusive_primary));
  note_buffer_placement(gc);
  invalidate_for_window(gc, Dirty::draw_buffer);
  return made;
}

bool fit_to_window(GLContext* gc) {
  int width, height;
  gc->services.get_window_size(gc, &width, &height);
  const bool made = update_window_size(gc, width, height);
  gc->viewport.box = gc->scissor = {0, 0, width, height};
  // Done again although update_window_size may have done it, since the scissor box has just
  // changed and an unchanged window size skips that step altogether.
  update_window_clip_rect(gc);
  device_window_changed(gc);
  return made;
}

// False once the display's depth changes or a buffer moves into or out of video memory;
// device_attach_drawable brings both back in step.
bool device_matches_drawable(const GLContext* gc) {
  return gc->visual.color_bits == gc->drawable->front.bits_per_element &&
         gc->buffers.drawable_by_chip == kinds_in_video_memory(*gc->drawable);
}

void device_attach_drawable(GLContext* gc, int width, int height) {
  if (gc->visual.color_bits != gc->drawable->front.bits_per_element) {
    init_drawable_buffers(gc);
    gc->device.buffers_outdate_procs = true;
  }
  update_window_size(gc, width, height);
}

bool device_finish_and_resize(GLContext* gc, int width, int height) {
  drain_chip(gc);
  // Cleared here as well, because with an unchanged size and placement update_window_size
  // invalidates nothing.
  gc->device.mapped_buffers = {};
  return update_window_size(gc, width, height);
}

void set_driver_flags(GLContext* gc, DriverFlags window_flags) {
  DriverFlags& flags = gc->device.flags;
  // Compares and replaces just the bits in window_state_flags, so the driver options read at
  // creation survive. The argument must hold no bits outside that mask, or the comparison could
  // never succeed.
  if ((flags & window_state_flags) == window_flags) return;
  flags.assign(window_state_flags, window_flags);
  install_drawing_lock(gc, !flags.has(DriverFlag::display_8_bit));
  // A texture that could not be made resident gets another chance.
  invalidate_for_window(gc, Dirty::summary | Dirty::draw_buffer | Dirty::texture);
}

bool device_window_changed(GLContext* gc) {
  update_viewport_transform(gc);
  return device_window_changed2(gc);
}

bool device_window_changed2(GLContext* gc) {
  const bool made = refresh_window_size(gc);
  // After the refresh, which may have changed the clip rectangle that this tests against.
  update_scissor_inside(gc);
  return made;
}

}  // namespace zephrel
