// What points, lines and triangles share: reaching the buffers, and the values at a vertex.
#pragma once

#include "base/math.h"
#include "chip/drawing_lock.h"
#include "pipeline/raster_vertex.h"
#include "swrast/fragment.h"

namespace zephrel {

// Calls draw() with the buffers within reach and gc->sw.bounds worked out, unless nothing could come of it.
template <class Draw>
void with_buffers(GLContext* gc, Draw draw) {
  const DrawingLock lock{gc};
  if (!lock) return;
  const BufferAccess access{gc, gc->device.draw_kinds};
  if (!confine_drawing(gc).empty()) draw();
}

// The whole-number stepping has room for window coordinates below this. A primitive with a vertex beyond it, or with
// one that is not a number, is not drawn.
inline constexpr float coordinate_limit = 1 << 21;

inline bool within_reach(const RasterVertex& vertex) {
  return math::abs(vertex.window.x) < coordinate_limit && math::abs(vertex.window.y) < coordinate_limit;
}

// Fog is mixed into the colours of the vertices, which then differ even with flat shading.
inline bool interpolates_color(const GLContext* gc) { return gc->raster_flags.any(Raster::smooth | Raster::fog); }

// For the fog procedures: the vertex with the fogged colours of `colored`.
inline RasterVertex fogged(const GLContext* gc, RasterVertex vertex, const RasterVertex& colored) {
  vertex.color = fog_fragment(gc, colored.color, vertex.fog);
  vertex.secondary = colored.secondary;
  return vertex;
}

inline Attributes attributes_of(const GLContext* gc, const RasterVertex& vertex) {
  const ColorSurface& surface = *gc->buffers.draw;
  const RasterVertex& colored = interpolates_color(gc) ? vertex : *gc->vb.provoking_vertex_record;
  const Vec4& texcoord = vertex.texcoord;
  const bool textured = gc->raster_flags.has(Raster::texture);
  return {surface.from_vertex(colored.color), surface.from_vertex(colored.secondary),
          textured ? Vec4{texcoord.x, texcoord.y, 0, texcoord.w} * vertex.window.w : Vec4{}, vertex.window.z};
}

constexpr TexturePoint texture_point(const Vec4& texture) { return {texture.x, texture.y, texture.w}; }
constexpr TexturePoint texture_point(const Attributes& a) { return texture_point(a.texture); }

// Whether q has a reciprocal to divide by: whatever its sign, unless it is 0 or smaller than 2^-127, or not finite.
inline bool divides(float q) {
  constexpr uint32_t least = 0x3FFFFF, infinity = 0x7F800000;  // as patterns of the magnitude
  return (std::bit_cast<uint32_t>(q) & 0x7FFFFFFF) - least < infinity - least;
}

// `coordinates` as in Attributes. rho2_at(1 / q) gives the squared scale factor. A q with nothing to divide by gives
// the texel at (0, 0).
template <class Scale>
void apply_texture(GLContext* gc, Color* color, const Vec4& coordinates, Scale rho2_at) {
  const TextureUnitProcs& unit = gc->texture.procs;
  const float q = coordinates.w;
  if (!divides(q)) [[unlikely]]
    return unit.fragment(gc, color, 0, 0, 0);
  const float inverse_q = 1 / q;
  unit.fragment(gc, color, coordinates.x * inverse_q, coordinates.y * inverse_q, rho2_at(inverse_q));
}

// At a single fragment of a primitive whose texture coordinates change by `gradients`.
inline void apply_texture(GLContext* gc, Color* color, const Vec4& coordinates, const TextureGradients& gradients) {
  const auto rho2_at = [&](float) {
    return gc->texture.procs.lambda(gc, texture_point(coordinates), gradients.d_dx, gradients.d_dy);
  };
  apply_texture(gc, color, coordinates, rho2_at);
}

constexpr Attributes operator+(const Attributes& a, const Attributes& b) {
  return {a.color + b.color, a.secondary + b.secondary, a.texture + b.texture, a.z + b.z};
}

constexpr Attributes operator-(const Attributes& a, const Attributes& b) {
  return {a.color - b.color, a.secondary - b.secondary, a.texture - b.texture, a.z - b.z};
}

constexpr Attributes operator*(const Attributes& a, double factor) {
  const auto k = static_cast<float>(factor);
  return {a.color * k, a.secondary * k, a.texture * k, a.z * factor};
}

}  // namespace zephrel
