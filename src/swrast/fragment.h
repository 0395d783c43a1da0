// Single fragments, as points, smooth polygons, bitmaps and pixel rectangles draw them.
#pragma once

#include "base/rounding.h"
#include "gl/context.h"

namespace zephrel {

// Works out the window pixels that fragments may touch: the clip rectangle, as far as the draw buffers and the depth
// buffer under test have memory behind it. Whoever draws calls it first, inside each access to the buffers.
const Rect& confine_drawing(GLContext* gc);

// A fragment outside those bounds is dropped.
inline void draw_fragment(GLContext* gc, const Fragment& fragment) { gc->sw.fragment_test(gc, fragment); }

// Whether the pixel is visible. Only while RasterFlags has the ownership bit.
inline bool pixel_owned(const GLContext* gc, int x, int y) {
  const BufferObject& mask = gc->buffers.ownership;
  return mask.accessible.contains(x, y) && (mask.base[y * mask.pitch + (x >> 3)] & 0x80 >> (x & 7));
}

// `alpha` is in buffer units.
inline bool passes_alpha_test(const GLContext* gc, float alpha) {
  const float index = clamp_to<float>(alpha * gc->sw.alpha_table_scale, 0, alpha_table_size - 1);
  return gc->sw.alpha_table[static_cast<int>(index)];
}

// Adds the separate specular colour; both are in the draw buffer's units.
inline Color add_specular(const GLContext* gc, const Color& color, const Color& secondary) {
  const Color sum = color + secondary;
  const Color& max = gc->buffers.draw->max;
  return {std::min(sum.r, max.r), std::min(sum.g, max.g), std::min(sum.b, max.b), color.a};
}

// From 0, all fog, to 1.
float fog_factor(const GLContext* gc, float eye_distance);

// Each mixes the fog colour into a colour: the first two in the draw buffer's units, fog_fragment in a vertex's.
Color fog_color_by_factor(const GLContext* gc, const Color& color, float factor);
Color fog_color(const GLContext* gc, const Color& color, float eye_distance);
Color fog_fragment(const GLContext* gc, const Color& color, float factor);

// The stencil buffer is plain storage behind its write mask. The pixel must be accessible.
inline uint8_t stencil_fetch(const GLContext* gc, int x, int y) { return *gc->buffers.stencil.address(x, y); }

inline void stencil_store(GLContext* gc, int x, int y, uint32_t value) {
  uint8_t& stored = *gc->buffers.stencil.address(x, y);
  stored = static_cast<uint8_t>((stored & ~gc->stencil.write_mask) | (value & gc->stencil.write_mask));
}

}  // namespace zephrel
