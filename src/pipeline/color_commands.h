// What the processors' forms of glColor4f share with the other packed-colour entries.
#pragma once

#include "base/rounding.h"
#include "gl/context.h"

namespace zephrel {

inline void store_packed_color(PackedColor color) {
  GLContext* gc = current_context();
  gc->current.packed_color = color;
  gc->current.color_is_stale = true;
  gc->vb.touched_bits |= Touched::color;
}

// The first rounds to nearest, as glColor4f does; the other two truncate.
void APIENTRY glColor4f_cmov(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void APIENTRY glColor4f_sse(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void APIENTRY glColor4f_3dnow(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);

// Whether the processor's glColor4f is one of those that truncate.
constexpr bool color4f_truncates(DriverFlags flags) { return flags.any(DriverFlag::sse | DriverFlag::amd_3dnow); }

// The alpha test's reference in 255ths, the same for the chip and for software. Where glColor4f truncates, the
// reference is lowered half a step before it is rounded, so that an alpha given as the reference meets it.
inline uint32_t alpha_reference_step(const GLContext* gc) {
  const float lowering = color4f_truncates(gc->device.flags) ? 0.5f : 0;
  return round_nearest(clamp01(gc->color_buffer.alpha_reference) * color_max - lowering);
}

}  // namespace zephrel
