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

enum class SurfaceFormat : uint32_t { other = 0, rgb565 = 5, xrgb8888 = 10, argb8888 = 13 };

struct ColorSurface : BufferObject {
  SurfaceFormat format;
  Color max;  // of each channel; alpha 255 when the buffer has none

  void (*setup)(GLContext* gc, ColorSurface* surface);  // after a change of the colour-buffer state
  void (*clear)(ColorSurface* surface);
};

struct DepthBufferObject : BufferObject {
  uint32_t full_scale;  // a fragment's z at window depth 1.0
  uint32_t shift;
  uint32_t mask;
  float offset_scale;  // for the units of polygon offset

  void (*clear)(DepthBufferObject* depth);
};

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
