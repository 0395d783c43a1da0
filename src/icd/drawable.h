// A window or bitmap as the GL core sees it: its buffers and what is visible of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/flags.h"
#include "base/vec.h"
#include "icd/visual.h"

namespace zephrel {

struct Drawable;
struct GLContext;

enum class BufferKind : uint32_t { front = 0x1, back = 0x4, depth = 0x20, ownership = 0x80, stencil = 0x100 };
using BufferKinds = Flags<BufferKind>;

struct DrawableBuffer {
  int width, height;
  int bits_per_element;
  int element_size;

  // Fills a rectangle in window coordinates. Takes whatever lock it needs.
  void (*clear)(DrawableBuffer* buffer, Drawable* drawable, uint32_t value, const Rect& rect);
};

struct Drawable {
  VisualConfig* visual;
  int width, height;  // what the buffers were last sized for
  bool y_inverted;    // row 0 is the top row
  DrawableBuffer front, back, accum, depth, stencil, ownership;

  // What is visible of the clip rectangle, in window coordinates.
  int clip_rect_count;
  Rect* clip_rects;

  int tile_offset_x, tile_offset_y;  // where the window begins inside its first tile
  uint32_t clear_value;              // the chip's write mask for a depth clear

  void (*add_swap_hint)(GLContext* gc, Drawable* drawable, int x, int y, int width, int height);
  void (*set_clip_rect)(Drawable* drawable, const Rect& rect);
};

// Drawing into the front buffer must then keep to the visible pixels.
bool drawable_has_ownership_mask(const Drawable* drawable);

}  // namespace zephrel
