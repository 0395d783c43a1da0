// Fog for one colour.
#include "base/math.h"
#include "swrast/fragment.h"

namespace zephrel {

namespace {

// Blends a colour with the fog colour by a factor where 1 leaves the colour as it was, and keeps
// the colour's own alpha. The factor comes from fog_factor or from the caller.
Color mix(const Color& color, const Color& fog, float factor) {
  Color mixed = color * factor + fog * (1 - factor);
  mixed.a = color.a;
  return mixed;
}

}  // namespace

float fog_factor(const GLContext* gc, float eye_distance) {
  const FogState& fog = gc->fog;
  const float distance = math::abs(eye_distance);
  if (fog.mode == GL_LINEAR) return clamp01((fog.end - distance) * fog.linear_scale);
  const float thickness = fog.density * distance;
  // Thickness 2 leaves exp(-2), about 0.135, of the colour, or exp(-4), about 0.018, with GL_EXP2.
  return clamp01(math::exp(fog.mode == GL_EXP2 ? -thickness * thickness : -thickness));
}

Color fog_color_by_factor(const GLContext* gc, const Color& color, float factor) {
  return mix(color, gc->buffers.draw->from_vertex(gc->fog.color), factor);
}

Color fog_color(const GLContext* gc, const Color& color, float eye_distance) {
  return fog_color_by_factor(gc, color, fog_factor(gc, eye_distance));
}

Color fog_fragment(const GLContext* gc, const Color& color, float factor) { return mix(color, gc->fog.color, factor); }

}  // namespace zephrel
