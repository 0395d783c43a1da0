// A drawable's set of buffers: making, sizing, clearing, locking and freeing them together.
#include "icd/drawable.h"

#include "chip/chip.h"
#include "chip/device.h"
#include "chip/drawing_lock.h"
#include "chip/surface_lock.h"
#include "gl/procedures.h"
#include "icd/buffers.h"
#include "icd/listed_names.h"
#include "icd/window_record.h"

namespace zephrel {

namespace {

// The primary surface must be back before any other; the depth buffer may take the accumulation buffer's memory.
std::array<DrawableBuffer*, 6> all_buffers(Drawable* d) {
  return {&d->front, &d->back, &d->accum, &d->depth, &d->stencil, &d->ownership};
}

// For memory that needs no locking; it reports success so that the locking loop passes over such
// buffers.
LockResult buffer_lock_noop(DrawableBuffer*, Drawable*, GLContext*) { return LockResult::locked; }

// The buffers that are alike for windows and bitmaps.
void init_plain_buffers(Drawable* drawable) {
  const VisualConfig& v = drawable->visual;
  if (v.has_accum)
    init_sysmem_buffer(&drawable->accum,
                       v.accum_red_bits + v.accum_green_bits + v.accum_blue_bits + v.accum_alpha_bits);
  init_dib_buffer(&drawable->ownership, 1);
}

constexpr int stencil_element_bits = 8;
// 24 bits of depth take 32-bit elements, and 16 take 16.
int depth_element_bits(const VisualConfig& visual) { return visual.depth_bits > 16 ? 32 : 16; }

void init_dd_colour_buffers(Drawable* drawable, int bits) {
  init_dd_front_buffer(&drawable->front, bits);
  if (drawable->visual.double_buffered) init_dd_offscreen_buffer(&drawable->back, bits);
}

// A buffer that fell back keeps its system memory while there is still no room.
bool place_in_video_memory(DrawableBuffer* buffer, Drawable* drawable, GLContext* gc) {
  if (!buffer->fell_back) return buffer->allocate(buffer, drawable, gc);
  // The new buffer is made on the side. If there is no room, the old one and its memory are
  // untouched; if there is, the old memory is freed and the copy below puts the new buffer in its
  // place, no longer marked as fallen back.
  DrawableBuffer own_kind;
  buffer->reinit(&own_kind, buffer->bits_per_element);
  if (!own_kind.allocate(&own_kind, drawable, gc)) return false;
  free_buffer(buffer, drawable, 0);
  *buffer = own_kind;
  return true;
}

void fall_back_to_sysmem(DrawableBuffer* buffer) {
  // init_sysmem_buffer empties the record, so the way back to the buffer's own kind is saved
  // across it. place_in_video_memory needs it later.
  const auto reinit = buffer->reinit;
  init_sysmem_buffer(buffer, buffer->bits_per_element);
  buffer->reinit = reinit;
  buffer->fell_back = true;
}

bool allocate_buffer(DrawableBuffer* buffer, Drawable* drawable, GLContext* gc) {
  // A buffer with reinit has a kind to return to, and gets two tries at that, the second after the
  // textures have made room. Then it falls back to system memory.
  if (buffer->reinit) {
    if (place_in_video_memory(buffer, drawable, gc)) return true;
    // Textures fill whatever is free, and can come and go; a back buffer in system memory cannot be shown.
    device_interface.evict_textures(gc);
    if (place_in_video_memory(buffer, drawable, gc)) return true;
    // One that had already fallen back is not initialised again, which would forget the memory it
    // holds.
    if (!buffer->fell_back) fall_back_to_sysmem(buffer);
  }
  // Buffers without reinit come here directly, and fallen-back ones get their system memory. One
  // that the visual does not have counts as success.
  return !buffer->exists() || buffer->allocate(buffer, drawable, gc);
}

BufferKind kind_of(const DrawableBuffer* buffer, const Drawable* drawable) {
  if (buffer == &drawable->depth) return BufferKind::depth;
  // The accumulation, stencil and ownership buffers also count as front here, so clearing them
  // takes the front's read lock.
  return buffer == &drawable->back ? BufferKind::back : BufferKind::front;
}

// A buffer that is about to be cleared whole has nothing to lose by moving.
void end_fall_back(GLContext* gc, DrawableBuffer* buffer, const Rect& cleared) {
  Drawable* drawable = gc->drawable;
  if (drawable->visual.memory_dc || !can_lock_surfaces(gc)) return;
  SurfaceLock lock{gc};
  const Rect whole{0, 0, drawable->width, drawable->height};
  // The move copies no pixels, so the clear must cover the drawable: at 640 x 480 a clear of 640 x
  // 479 would lose a row. If there is still no room, the buffer stays where it is.
  if (buffer->fell_back && drawable->buffers_made && !whole.empty() && cleared.contains(whole))
    place_in_video_memory(buffer, drawable, gc);
}

void recover_lost_surfaces(GLContext* gc) {
  // Mappings made before the loss no longer hold, whether or not the surfaces can be brought back
  // now.
  gc->device.mapped_buffers = {};
  if (!can_lock_surfaces(gc)) return;
  SurfaceLock lock{gc};
  if (listed_window_present())
    hardware_enabled = false;
  else
    refresh_window_surfaces(gc->drawable->window);
}

LockResult try_to_lock_buffers(Drawable* drawable, GLContext* gc) {
  for (DrawableBuffer* buffer : {&drawable->front, &drawable->back, &drawable->depth}) {
    const LockResult result = buffer->exists() ? buffer->lock(buffer, drawable, gc) : LockResult::locked;
    if (result == LockResult::locked) continue;
    // This also calls unlock on buffers that were not reached, so an unlock procedure must bear a
    // buffer that is not locked.
    unlock_drawable_buffers(drawable);
    return result;
  }
  return LockResult::locked;
}

}  // namespace

void init_buffer(DrawableBuffer* buffer, int bits) {
  *buffer = {};
  buffer->bits_per_element = bits;
  // Whole bytes, rounded up: 1 bit gives 1, 16 bits give 2 and 32 give 4.
  buffer->element_size = (bits - 1) / 8 + 1;
  buffer->lock = buffer_lock_noop;
  buffer->unlock = noop;
}

bool create_drawable_buffers(WindowRecord* window) {
  // Recorded before the steps that can fail, so the window still shows that it holds a reference
  // to DirectDraw. From here on the buffers only get their kinds; realloc_drawable_buffers gives
  // them memory.
  window->uses_direct_draw = dd_acquire();
  if (!window->uses_direct_draw || !adopt_display_mode(window)) return false;
  // The primary surface belongs to the process, so later windows find it already made.
  if (!primary_surface() && !create_primary_surface(window)) return false;

  Drawable* drawable = &window->drawable;
  drawable->y_inverted = true;
  init_plain_buffers(drawable);
  if (drawable->visual.has_depth) init_depth_buffer(&drawable->depth, depth_element_bits(drawable->visual));
  if (drawable->visual.has_stencil) init_sysmem_buffer(&drawable->stencil, stencil_element_bits);
  return true;
}

bool create_bitmap_drawable_buffers(WindowRecord* window) {
  Drawable* drawable = &window->drawable;
  if (!is_drawable_depth(drawable->visual.color_bits)) return false;
  init_bitmap_buffer(&drawable->front, drawable->visual.color_bits);
  if (drawable->visual.double_buffered) init_sysmem_buffer(&drawable->back, drawable->visual.color_bits);
  init_plain_buffers(drawable);
  if (drawable->visual.has_depth) init_dib_buffer(&drawable->depth, depth_element_bits(drawable->visual));
  if (drawable->visual.has_stencil) init_dib_buffer(&drawable->stencil, stencil_element_bits);
  measure_bitmap(window);
  return !window->client.empty();
}

bool adopt_display_mode(WindowRecord* window) {
  if (!get_display_mode(&window->display_mode)) return false;
  Drawable* drawable = &window->drawable;
  const int bits = window->display_mode.bits;
  // The flag stands for every depth other than 16 and 32, 24 included.
  window->flags.set(DriverFlag::display_8_bit, !is_drawable_depth(bits));
  if (!drawable->front.exists()) {
    // In a mode that cannot be drawn in, the visual's own depth gives the buffers a kind until a
    // usable mode comes.
    init_dd_colour_buffers(drawable, is_drawable_depth(bits) ? bits : drawable->visual.color_bits);
  } else if (is_drawable_depth(bits) && bits != drawable->front.bits_per_element) {
    // The surface must be freed first, as the initialisation that follows forgets it. The new
    // buffers have no memory until the next realloc_drawable_buffers.
    free_buffer(&drawable->back, drawable, 0);
    init_dd_colour_buffers(drawable, bits);
  }
  return true;
}

bool realloc_drawable_buffers(Drawable* drawable, GLContext* gc) {
  // Cleared first, so a failure halfway leaves it false and lock_drawable_buffers refuses the
  // drawable.
  drawable->buffers_made = false;
  drawable->window->visible.valid = false;
  if (drawable->window->destroyed) return false;
  // Nothing is drawn in such a mode, and the next one brings the buffers back.
  if (drawable->window->flags.has(DriverFlag::display_8_bit)) return true;

  // A minimised window allocates nothing and still counts as made; lock_drawable_buffers answers
  // true for it without locking.
  if (drawable->width > 0 && drawable->height > 0) {
    for (DrawableBuffer* buffer : all_buffers(drawable)) {
      if (!allocate_buffer(buffer, drawable, gc)) return false;
    }
  }
  return drawable->buffers_made = true;
}

void free_buffer(DrawableBuffer* buffer, Drawable* drawable, uint32_t surface) {
  if (buffer->free) buffer->free(buffer, drawable, surface);
  // The kind and its procedures stay, so the same buffer can be allocated again.
  buffer->width = buffer->height = 0;
  buffer->base = nullptr;
  buffer->in_video_memory = false;
}

void drawable_release_buffers(Drawable* drawable, uint32_t surface) {
  for (DrawableBuffer* buffer : all_buffers(drawable)) free_buffer(buffer, drawable, surface);
  drawable->buffers_made = false;
}

void clear_drawable_buffer(GLContext* gc, DrawableBuffer* buffer, uint32_t value, const Rect& rect) {
  const BufferKind kind = kind_of(buffer, gc->drawable);
  // A buffer out of the chip's reach may be one that fell back, and this clear may be its chance
  // to return. It has to happen before the lock below is taken on it.
  if (!gc->buffers.drawable_by_chip.has(kind)) end_fall_back(gc, buffer, rect);
  bool lost = false;
  // The lock ends with this statement. The loss is only noted inside it, because
  // recover_lost_surfaces takes the SurfaceLock and remakes the surfaces. If the lock fails,
  // nothing is cleared.
  if (const BufferReadLock lock{gc, kind}) lost = !buffer->clear(buffer, gc->drawable, value, rect);
  if (lost) recover_lost_surfaces(gc);
}

bool lock_drawable_buffers(Drawable* drawable, GLContext* gc) {
  constexpr int most_tries = 5;
  WindowRecord* window = drawable->window;
  // The conditions are tested on each round, since a failed try can itself turn the hardware off,
  // as lock_primary_surface does.
  for (int tries = 0; tries < most_tries && hardware_enabled && drawable->buffers_made; ++tries) {
    if (drawable->width == 0 || drawable->height == 0) return true;
    const LockResult result = try_to_lock_buffers(drawable, gc);
    if (result == LockResult::locked) return true;
    // Waiting is no use when a listed window is the cause: for a lost surface that is one present
    // on the screen, for other failures this window's own class. Otherwise lost surfaces are
    // refreshed, and other failures are simply tried again.
    if (result == LockResult::surface_lost ? listed_window_present() : window->flags.has(DriverFlag::listed_class))
      break;
    if (result == LockResult::surface_lost) refresh_window_surfaces(window);
  }
  return false;
}

void unlock_drawable_buffers(Drawable* drawable) {
  // The reverse of the order in which try_to_lock_buffers takes them.
  for (DrawableBuffer* buffer : {&drawable->depth, &drawable->back, &drawable->front}) {
    if (buffer->exists()) buffer->unlock(buffer);
  }
}

}  // namespace zephrel
