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

// The whole part of a product from 0 to 255 as single precision holds it, as the truncating forms of glColor4f
// convert theirs. It is read from the bits, where the x87 would truncate the product at its own, greater precision.
inline uint32_t truncate_single_step(float steps) {
  constexpr uint32_t mantissa_bits = 23, exponent_of_one = 127, implicit_one = 1u << mantissa_bits;
  const uint32_t bits = std::bit_cast<uint32_t>(steps), exponent = bits >> mantissa_bits;
  if (exponent < exponent_of_one) return 0;
  return ((bits & (implicit_one - 1)) | implicit_one) >> (mantissa_bits + exponent_of_one - exponent);
}

// The alpha test's reference in 255ths, the same for the chip and for software. Where glColor4f truncates, so does
// the reference, so that an alpha given to glColor4f as the reference meets it; a byte k meets k/255 everywhere.
inline uint32_t alpha_reference_step(const GLContext* gc) {
  const float steps = clamp01(gc->color_buffer.alpha_reference) * color_max;
  return color4f_truncates(gc->device.flags) ? truncate_single_step(steps) : uint32_t(round_nearest(steps));
}

}  // namespace zephrel
