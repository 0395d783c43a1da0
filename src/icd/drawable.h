// A window or bitmap as the GL core sees it: its buffers and what is visible of them.
// The buffers change only under a SurfaceLock, so the holder of either driver_mutex or the lock page may read them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/flags.h"
#include "base/vec.h"
#include "icd/visual.h"

struct IDirectDrawSurface;

namespace zephrel {

struct Drawable;
struct GLContext;
struct WindowRecord;

enum class BufferKind : uint32_t { front = 0x1, back = 0x4, depth = 0x20, ownership = 0x80, stencil = 0x100 };
using BufferKinds = Flags<BufferKind>;

enum class LockResult { locked, surface_lost, failed };

struct DrawableBuffer {
  int width, height;  // as allocated; the front buffer is the whole screen or bitmap
  int bits_per_element;
  int element_size;

  // The processor's description. For video memory it is what the last lock gave.
  uint8_t* base;
  ptrdiff_t pitch;

  // The chip's description, from the last lock.
  bool in_video_memory;
  uint32_t chip_offset;
  uint32_t tile_columns;

  // Gives the buffer the drawable's size, and brings it back if it was lost.
  bool (*allocate)(DrawableBuffer* buffer, Drawable* drawable, GLContext* gc);
  LockResult (*lock)(DrawableBuffer* buffer, Drawable* drawable, GLContext* gc);
  void (*unlock)(DrawableBuffer* buffer);
  // For the holder of the lock page, while the window lies where the last lock found it: locks the area, a rectangle
  // of the buffer, and gives the address and pitch of its corner. Null where the processor needs no lock.
  LockResult (*relock)(DrawableBuffer* buffer, const Rect& area, uint8_t** corner, ptrdiff_t* pitch);
  // Fills a rectangle in window coordinates, under the drawing lock. False when the surface turns out to be lost.
  bool (*clear)(DrawableBuffer* buffer, Drawable* drawable, uint32_t value, const Rect& rect);
  // The surface handle is for the kernel driver.
  void (*free)(DrawableBuffer* buffer, Drawable* drawable, uint32_t surface);
  // Of a kind that makes do with system memory while video memory has no room: makes a buffer of that kind.
  void (*reinit)(DrawableBuffer* buffer, int bits);
  bool fell_back;

  // What holds the memory, by kind.
  IDirectDrawSurface* surface;
  void* locked_address;
  uint32_t heap_handle;
  Rect asked_for;  // of the heap
  void* block;
  size_t allocated_bytes;
  void *dc, *section, *old_bitmap;

  bool exists() const { return allocate != nullptr; }
};

struct Drawable {
  WindowRecord* window;
  VisualConfig visual;
  int width, height;  // what the buffers were last sized for
  bool buffers_made;
  bool y_inverted;  // row 0 is the top row
  DrawableBuffer front, back, accum, depth, stencil, ownership;

  // What is visible of the clip rectangle, in window coordinates. Up to date under a drawing lock that includes the
  // front buffer.
  int clip_rect_count;
  Rect* clip_rects;

  int screen_x, screen_y;            // where window pixel (0, 0) lay in the front buffer at its last lock
  int tile_offset_x, tile_offset_y;  // where the window's part of the screen begins inside its first tile
  uint32_t clear_value;              // the chip's write mask for a depth clear

  void (*add_swap_hint)(GLContext* gc, Drawable* drawable, int x, int y, int width, int height);
};

// Fills a rectangle in window coordinates. Takes whatever locks it needs.
void clear_drawable_buffer(GLContext* gc, DrawableBuffer* buffer, uint32_t value, const Rect& rect);

// Drawing into the front buffer must then keep to the visible pixels.
inline bool drawable_has_ownership_mask(const Drawable* drawable) { return drawable->ownership.exists(); }

}  // namespace zephrel
