// The attributes of a vertex that clipping makes: one routine for each vertex format.
#include <array>

#include "base/rounding.h"
#include "gl/context.h"
#include "pipeline/clip.h"

namespace zephrel {
namespace {

// Fills in the colours, fog factor and texture coordinates of a vertex that a cut has made, by
// linear interpolation between the two ends of the edge. An Edge holds the three vertex indices
// and the fraction t, and works on one attribute array at a time. Templates cover the formats with
// front colours only, and a general routine tests the state at run time for two-sided or separate
// specular colour. choose_clip_interpolator stores the fitting routine in the vertex buffer, so it
// has to run again when the flags or format it reads change.
float lerp(float from, float to, float t) { return from + t * (to - from); }

// A channel is rounded where it lies in the word, so only the lowest byte rounds to nearest; the others are cut.
uint32_t lerp_channel(PackedColor from, PackedColor to, float t, uint32_t mask) {
  // From green 0x1000 to 0x2000 at t = 0.3 the value is 5324.8, and the mask leaves 0x1400: 20,
  // where 20.8 was exact. The same step in the lowest byte, 16 to 32, gives 21.
  const float value = lerp(float(from & mask), float(to & mask), t);
  return (mask == 0xFF ? round_nearest(value) : round_away(value)) & mask;
}

PackedColor lerp_rgb(PackedColor from, PackedColor to, float t) {
  return lerp_channel(from, to, t, 0xFF0000) | lerp_channel(from, to, t, 0xFF00) | lerp_channel(from, to, t, 0xFF);
}

struct Edge {
  size_t made, from, to;
  float t;

  void color(PackedColor* colors) const {
    // Moved down a byte, so that the value fits in the 24 bits that a float holds exactly, and
    // back up afterwards.
    const PackedColor alpha = lerp_channel(colors[from] >> 8, colors[to] >> 8, t, 0xFF0000) << 8;
    colors[made] = alpha | lerp_rgb(colors[from], colors[to], t);
  }

  void fog(PackedColor* secondary) const {
    // Assigns the whole word, which clears the colour bits of the new vertex.
    secondary[made] = lerp_channel(secondary[from] >> fog_shift, secondary[to] >> fog_shift, t, 0xFF) << fog_shift;
  }

  void secondary_and_fog(PackedColor* secondary) const {
    // The fog goes first because it overwrites the word; the colour is then added to it.
    fog(secondary);
    secondary[made] |= lerp_rgb(secondary[from], secondary[to], t);
  }

  void texcoords(float* c, size_t floats) const {
    // Vertices are packed `floats` apart, so with 4 floats vertex 5 starts at c[20]. A count of 0
    // touches nothing.
    for (size_t k = 0; k < floats; ++k) c[made * floats + k] = lerp(c[from * floats + k], c[to * floats + k], t);
  }
};

template <bool HasColor, size_t TexcoordFloats, bool HasFog>
void clip_interpolate(GLContext* gc, VertexIndex made, VertexIndex from, VertexIndex to, float t) {
  const Edge edge{made, from, to, t};
  if (HasColor) edge.color(gc->vb.front_colors);
  edge.texcoords(gc->vb.unit_texcoords, TexcoordFloats);
  if (HasFog) edge.fog(gc->vb.front_secondary);
}

// Interpolates the front colours even if the batch has one constant colour.
void clip_interpolate_general(GLContext* gc, VertexIndex made, VertexIndex from, VertexIndex to, float t) {
  const VertexBuffer& vb = gc->vb;
  const Edge edge{made, from, to, t};
  if (vb.format_bits.has(VertexFormat::texcoords)) edge.texcoords(vb.unit_texcoords, vb.texcoord_floats());
  edge.color(vb.front_colors);
  if (vb.has_secondary()) edge.secondary_and_fog(vb.front_secondary);
  if (!vb.render_flags.has(Render::two_sided)) return;
  edge.color(vb.back_colors);
  if (vb.has_secondary()) edge.secondary_and_fog(vb.back_secondary);
}

constexpr ClipInterpolateFn noop_3args = clip_interpolate<false, 0, false>;
constexpr ClipInterpolateFn clip_interp_fog = clip_interpolate<false, 0, true>;
constexpr ClipInterpolateFn clip_interp_tex = clip_interpolate<false, 4, false>;
constexpr ClipInterpolateFn clip_interp_tex_fog = clip_interpolate<false, 4, true>;
constexpr ClipInterpolateFn clip_interp_tex2 = clip_interpolate<false, 2, false>;
constexpr ClipInterpolateFn clip_interp_tex2_fog = clip_interpolate<false, 2, true>;
constexpr ClipInterpolateFn clip_interp_color = clip_interpolate<true, 0, false>;
constexpr ClipInterpolateFn clip_interp_color_fog = clip_interpolate<true, 0, true>;
constexpr ClipInterpolateFn clip_interp_color_tex = clip_interpolate<true, 4, false>;
constexpr ClipInterpolateFn clip_interp_color_tex_fog = clip_interpolate<true, 4, true>;
constexpr ClipInterpolateFn clip_interp_color_tex2 = clip_interpolate<true, 2, false>;
constexpr ClipInterpolateFn clip_interp_color_tex2_fog = clip_interpolate<true, 2, true>;

// By the low four bits of the vertex format.
// clang-format off
constexpr std::array<ClipInterpolateFn, 16> interpolators = {
    clip_interp_color,     clip_interp_color_tex,      noop_3args,      clip_interp_tex,
    clip_interp_color_fog, clip_interp_color_tex_fog,  clip_interp_fog, clip_interp_tex_fog,
    clip_interp_color,     clip_interp_color_tex2,     noop_3args,      clip_interp_tex2,
    clip_interp_color_fog, clip_interp_color_tex2_fog, clip_interp_fog, clip_interp_tex2_fog,
};
// clang-format on

}  // namespace

void choose_clip_interpolator(GLContext* gc) {
  VertexBuffer& vb = gc->vb;
  // In the table's index, bit 0 stands for texture coordinates, bit 1 for a constant colour, bit 2
  // for fog and bit 3 for two-float coordinates. An index of 13, binary 1101, picks
  // clip_interp_color_tex2_fog.
  vb.clip_interpolate = vb.render_flags.any(Render::two_sided | Render::separate_specular)
                            ? clip_interpolate_general
                            : interpolators[vb.format_bits.word() % interpolators.size()];
}

}  // namespace zephrel
