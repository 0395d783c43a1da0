// The colour buffers of a window: the primary surface, and an off-screen surface behind it.
#include "icd/surface_buffers.h"

#include "chip/chip.h"
#include "chip/command_buffer.h"
#include "chip/kernel.h"
#include "chip/tiles.h"
#include "icd/buffers.h"
#include "icd/process.h"
#include "icd/window_record.h"

namespace zephrel {

namespace {

DDBLTFX fill_effect(uint32_t value) {
  DDBLTFX effects{};
  effects.dwSize = sizeof effects;
  effects.dwFillColor = value;
  return effects;
}

constexpr DWORD fill_flags = DDBLT_COLORFILL | DDBLT_ASYNC;

void dd_unlock(DrawableBuffer* buffer) {
  if (void* address = std::exchange(buffer->locked_address, nullptr)) buffer->surface->Unlock(address);
}

LockResult lock_rect(DrawableBuffer* buffer, RECT* rect, DDSURFACEDESC* description) {
  const HRESULT result = buffer->surface->Lock(rect, description, DDLOCK_WAIT, nullptr);
  if (result != DD_OK) return result == DDERR_SURFACELOST ? LockResult::surface_lost : LockResult::failed;
  buffer->locked_address = description->lpSurface;
  // A surface may have been made anew in a display mode that the window has yet to follow.
  const DDPIXELFORMAT& format = description->ddpfPixelFormat;
  if ((format.dwFlags & DDPF_RGB) && format.dwRGBBitCount != DWORD(buffer->bits_per_element))
    return LockResult::surface_lost;
  return LockResult::locked;
}

LockResult dd_relock(DrawableBuffer* buffer, const Rect& area, uint8_t** corner, ptrdiff_t* pitch) {
  if (!buffer->surface) return LockResult::surface_lost;
  DDSURFACEDESC description = empty_surface_description();
  RECT rect = to_win32(area);
  const LockResult result = lock_rect(buffer, &rect, &description);
  *corner = static_cast<uint8_t*>(description.lpSurface);
  *pitch = description.lPitch;
  return result;
}

// Fills in both descriptions of the buffer, for the corner of the rectangle.
LockResult lock_surface(DrawableBuffer* buffer, GLContext* gc, RECT* rect) {
  DDSURFACEDESC description = empty_surface_description();
  if (const LockResult result = lock_rect(buffer, rect, &description); result != LockResult::locked) return result;
  buffer->base = static_cast<uint8_t*>(description.lpSurface);
  buffer->pitch = description.lPitch;

  uint32_t word;
  if (!lookup_by_escape_index(gc, primary_surface_id(), to_word(description.lpSurface), &word))
    return LockResult::failed;
  buffer->chip_offset = SurfaceWord::offset.get(word);
  buffer->tile_columns = SurfaceWord::tile_columns.get(word);
  return LockResult::locked;
}

bool dd_buffer_clear(DrawableBuffer* buffer, Drawable* drawable, uint32_t value, const Rect& rect) {
  const SurfaceBlitter blitter{current_context(), buffer};
  const Rect pixels = blitter.clip(rect);
  if (!blitter || pixels.empty()) return true;

  // All of an off-screen surface, so that the window stays clear if it moves within its tile.
  const bool whole = buffer == &drawable->back && rect == Rect{0, 0, drawable->width, drawable->height};
  const RECT to = whole ? RECT{0, 0, buffer->width, buffer->height} : blitter.place(pixels);
  DDBLTFX effects = fill_effect(value);
  return blitter.blit(to, nullptr, nullptr, fill_flags, &effects) != DDERR_SURFACELOST;
}

// The front buffer. The primary surface is the process's; a buffer only borrows it from one lock to the next.

bool dd_front_alloc(DrawableBuffer* buffer, Drawable* drawable, GLContext*) {
  WindowRecord* window = drawable->window;
  dd_buffer_restore(primary_surface(), window);
  if (!primary_surface() && !create_primary_surface(window)) return false;
  if (!lock_primary_surface(window)) return false;
  buffer->width = window->display_mode.width;
  buffer->height = window->display_mode.height;
  return buffer->in_video_memory = true;
}

LockResult dd_front_lock(DrawableBuffer* buffer, Drawable* drawable, GLContext* gc) {
  buffer->surface = primary_surface();
  if (!buffer->surface) return LockResult::surface_lost;
  const Rect& client = drawable->window->client;
  drawable->screen_x = client.x0;
  drawable->screen_y = client.y0;
  drawable->tile_offset_x = drawable->tile_offset_y = 0;

  const Rect on_screen = intersect(client, {0, 0, buffer->width, buffer->height});
  if (on_screen.empty()) return buffer->surface->IsLost() == DD_OK ? LockResult::locked : LockResult::surface_lost;
  RECT rect = to_win32(on_screen);
  const LockResult result = lock_surface(buffer, gc, &rect);
  if (result != LockResult::locked) return result;

  // A lock's address says nothing of the screen's, which may have moved since the last.
  const ptrdiff_t corner = on_screen.y0 * buffer->pitch + on_screen.x0 * buffer->element_size;
  const TilePosition position = tile_position(static_cast<uint32_t>(corner), buffer->tile_columns);
  buffer->chip_offset = position.tile * tile_bytes;
  drawable->tile_offset_x = position.byte / buffer->element_size;
  drawable->tile_offset_y = position.row;
  buffer->base -= on_screen.y0 * buffer->pitch + on_screen.x0 * buffer->element_size;
  return result;
}

// The back buffer. It shares the front buffer's place inside a tile, so it needs a tile to spare each way.

Rect offscreen_extent(const DrawableBuffer* buffer, const Drawable* drawable) {
  const DisplayMode& display = drawable->window->display_mode;
  const int tile_width = tile_row_bytes / buffer->element_size;
  if (drawable->window->flags.has(DriverFlag::full_screen))
    return {0, 0, round_up(drawable->width, tile_width), drawable->height};
  return {0, 0, round_up(std::min(drawable->width + tile_width, display.width), tile_width),
          std::min(round_up(drawable->height, tile_rows) + tile_rows, display.height)};
}

DDSURFACEDESC describe_offscreen_surface(const Rect& extent, int element_size) {
  DDSURFACEDESC description = empty_surface_description();
  description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  description.dwWidth = extent.width();
  description.dwHeight = extent.height();
  if (os_platform_id == VER_PLATFORM_WIN32_NT && os_version_word >= pack_os_version(5, 0)) {
    description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY;
    return description;
  }
  // Older systems lay a surface out themselves unless its format is one that only the display driver knows.
  description.dwFlags |= DDSD_PIXELFORMAT;
  description.ddsCaps.dwCaps = DDSCAPS_OVERLAY | DDSCAPS_VIDEOMEMORY;
  description.ddpfPixelFormat.dwSize = sizeof description.ddpfPixelFormat;
  description.ddpfPixelFormat.dwFlags = DDPF_FOURCC;
  description.ddpfPixelFormat.dwFourCC = static_cast<DWORD>(-(element_size / 2));
  return description;
}

void dd_offscreen_free(DrawableBuffer* buffer, Drawable*, uint32_t) { release_interface(buffer->surface); }

bool dd_offscreen_alloc(DrawableBuffer* buffer, Drawable* drawable, GLContext*) {
  const Rect extent = offscreen_extent(buffer, drawable);
  if (extent != Rect{0, 0, buffer->width, buffer->height}) release_interface(buffer->surface);
  dd_buffer_restore(buffer->surface, drawable->window);
  if (buffer->surface) return true;

  DDSURFACEDESC description = describe_offscreen_surface(extent, buffer->element_size);
  if (direct_draw()->CreateSurface(&description, &buffer->surface, nullptr) != DD_OK) return false;
  buffer->width = extent.width();
  buffer->height = extent.height();
  DDBLTFX black = fill_effect(0);
  buffer->surface->Blt(nullptr, nullptr, nullptr, fill_flags, &black);
  return buffer->in_video_memory = true;
}

LockResult dd_offscreen_lock(DrawableBuffer* buffer, Drawable*, GLContext* gc) {
  return lock_surface(buffer, gc, nullptr);
}

}  // namespace

SurfaceBlitter::SurfaceBlitter(GLContext* gc, const DrawableBuffer* buffer)
    : is_front_(buffer == &gc->drawable->front),
      view_(is_front_ ? gc->buffers.front : gc->buffers.back),
      lock_(gc, is_front_ ? BufferKind::front : BufferKind::back) {
  // An empty window's buffers are not locked, so its front buffer may still name a primary surface that has gone.
  if (!lock_ || gc->drawable->width == 0 || gc->drawable->height == 0) return;
  unlock_drawable_buffers(gc->drawable);
  gc->device.buffers_locked = false;
  gc->procs.flush(gc);
  surface_ = buffer->surface;
}

SurfaceBlitter::~SurfaceBlitter() { note_chip_work(); }

HRESULT SurfaceBlitter::blit(RECT to, IDirectDrawSurface* source, RECT* from, DWORD flags, DDBLTFX* effects) const {
  if (!is_front_) return surface_->Blt(&to, source, from, flags, effects);

  // All windows share the primary surface, so it has a window's clipper only for the time of a blit.
  IDirectDrawClipper* clipper = view_.gc->drawable->window->visible.clipper;
  if (!clipper || surface_->SetClipper(clipper) != DD_OK) return DDERR_NOCLIPLIST;
  const HRESULT result = surface_->Blt(&to, source, from, flags, effects);
  surface_->SetClipper(nullptr);
  return result;
}

void init_dd_front_buffer(DrawableBuffer* buffer, int bits) {
  init_buffer(buffer, bits);
  buffer->allocate = dd_front_alloc;
  buffer->lock = dd_front_lock;
  buffer->unlock = dd_unlock;
  buffer->relock = dd_relock;
  buffer->clear = dd_buffer_clear;
}

void init_dd_offscreen_buffer(DrawableBuffer* buffer, int bits) {
  init_buffer(buffer, bits);
  buffer->allocate = dd_offscreen_alloc;
  buffer->lock = dd_offscreen_lock;
  buffer->unlock = dd_unlock;
  buffer->relock = dd_relock;
  buffer->clear = dd_buffer_clear;
  buffer->free = dd_offscreen_free;
  buffer->reinit = init_dd_offscreen_buffer;
}

}  // namespace zephrel
