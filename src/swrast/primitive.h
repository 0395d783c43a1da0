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

// Without the level of detail, which depends on the whole primitive.
inline Attributes attributes_of(const GLContext* gc, const RasterVertex& vertex) {
  const ColorSurface& surface = *gc->buffers.draw;
  const RasterVertex& colored = interpolates_color(gc) ? vertex : *gc->vb.provoking_vertex_record;
  const Vec4& texcoord = vertex.texcoord;
  const bool textured = gc->raster_flags.has(Raster::texture);
  return {surface.from_vertex(colored.color), surface.from_vertex(colored.secondary),
          textured ? Vec4{texcoord.x, texcoord.y, 0, texcoord.w} * vertex.window.w : Vec4{}, vertex.window.z};
}

constexpr TexturePoint texture_point(const Attributes& a) { return {a.texture.x, a.texture.y, a.texture.w}; }

// It is kept times q, so that the division for each fragment gives it back.
constexpr void set_level_of_detail(Attributes& a, float rho2) { a.texture.z = rho2 * a.texture.w; }

// `coordinates` as in Attributes.
inline void apply_texture(GLContext* gc, Color* color, const Vec4& coordinates) {
  // Below this pattern, read as a signed number, q is negative or too small to divide by.
  constexpr int32_t least_q = 0x3FFFFF;
  const Vec4 divided = std::bit_cast<int32_t>(coordinates.w) >= least_q ? coordinates * (1 / coordinates.w) : Vec4{};
  gc->texture.procs.fragment(gc, color, divided.x, divided.y, divided.z);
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
