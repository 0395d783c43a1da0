// The processor's view of a drawable's buffers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/vec.h"
#include "icd/drawable.h"

namespace zephrel {

struct GLContext;

// Colour and depth are in the buffers' own units.
struct Fragment {
  int x, y;
  uint32_t z;
  Color color;
};

// A step in the drawing of a run of fragments. The masked twin takes over once some of the run have been killed.
struct Stage {
  void (*plain)(GLContext* gc);
  void (*masked)(GLContext* gc);
};

// The chip layer keeps the memory description; it holds only inside a BufferAccess or FrameBufferAccess.
struct BufferObject {
  GLContext* gc;
  DrawableBuffer* source;
  int element_size;  // in bytes

  uint8_t* base;           // element (0, 0) of the buffer
  ptrdiff_t pitch;         // bytes from one window row to the next
  int x_origin, y_origin;  // where window pixel (0, 0) lies in the buffer; negative when it is off the screen
  Rect accessible;         // the window pixels that have memory behind them

  uint8_t* address(int x, int y) const { return base + ((y + y_origin) * pitch + (x + x_origin) * element_size); }
};

struct ChannelNumbers {
  int r, g, b, a;
};
using ChannelShifts = ChannelNumbers;  // of each channel's lowest bit; the masks are the VisualConfig's

// The procedures that take coordinates trust them to lie inside `accessible`.
struct ColorSurface : BufferObject {
  Color max;  // of each channel; alpha 255 when the buffer has none
  Color inverse_max;
  Color color_factors;  // from a vertex's colour to the buffer's units
  ChannelNumbers whole_max;
  ChannelShifts shift;
  uint32_t write_mask, keep_mask;

  void (*setup)(GLContext* gc, ColorSurface* surface);  // after a change of the colour-buffer state
  void (*clear)(ColorSurface* surface);

  // Pixel ownership, blending, dither, logic op and write masks. The colour need not be clamped.
  void (*store)(ColorSurface* surface, const Fragment& fragment);
  Color (*fetch)(const ColorSurface* surface, int x, int y);
  Stage span_store;

  Color from_vertex(const Color& color) const { return color * color_factors; }
};

void fetch_span(const ColorSurface* surface, int x, int y, Color* out, int count);

// A fragment's z is the window depth times full_scale in a 16-bit buffer, and its single-precision pattern in a
// 32-bit one. The buffer keeps the upper bits of either, as the chip does.
struct DepthBufferObject : BufferObject {
  uint32_t full_scale;  // a fragment's z at window depth 1.0
  uint32_t shift;
  uint32_t mask;

  void (*clear)(DepthBufferObject* depth);

  // By the depth function and write mask: true when z passes.
  bool (*test)(DepthBufferObject* depth, int x, int y, uint32_t z);
  uint32_t (*fetch)(const DepthBufferObject* depth, int x, int y);  // as a fragment's z
};

// Window depth, which is clamped, to a fragment's z; and back, to a depth that would be stored as z is.
uint32_t fragment_depth(const DepthBufferObject* depth, float window_z);
float window_depth(const DepthBufferObject* depth, uint32_t z);

// The least change of a window depth that moves the depth stored for it, whichever way: a unit of polygon offset.
// The steps of a 32-bit buffer grow with the depth, so it is the step at the deepest that must be moved.
float resolvable_depth_step(const DepthBufferObject* depth, float deepest);

// What the buffer keeps of a fragment's z.
inline uint32_t depth_to_chip(const DepthBufferObject* depth, uint32_t z) { return z >> depth->shift & depth->mask; }

struct SoftwareBuffers {
  ColorSurface front, back;
  DepthBufferObject depth;
  BufferObject stencil;    // a byte for each pixel
  BufferObject ownership;  // a bit for each pixel, the leftmost in the top bit; set where the window is visible
  BufferKinds drawable_by_chip;

  ColorSurface* draw;  // never null; with both buffers, the back one
  ColorSurface* read;
  bool draw_both;
};

}  // namespace zephrel
