// Software texturing: samplers, filters, the level of detail, and the choice among them.
#include "swrast/texturing.h"

#include <bit>

#include "base/rounding.h"
#include "swrast/stages.h"
#include "swrast/texture_env.h"
#include "texture/residency.h"
#include "texture/texture.h"

namespace zephrel {
namespace {

using Unit = TextureUnitProcs;

// The coordinate is in texels. Repeating masks the index, which needs a size that is a power of
// two: at size 8, -0.5 floors to -1 and wraps to 7, while clamping gives 0. A coordinate equal to
// the size clamps to the last texel.
int nearest_index(float coordinate, int size, bool repeat) {
  const int index = floor_to_int(coordinate);
  return repeat ? index & (size - 1) : std::max(std::min(index, size - 1), 0);
}

// The two texels that a coordinate lies between. When it is clamped, one of them may be the border.
struct Neighbours {
  int first, second;
  // The weight of the second texel; the first gets the rest.
  float fraction;
};

Neighbours neighbours(float coordinate, int size, bool repeat) {
  // Texel centres lie at halves, hence the shift. At size 8 a coordinate of 0.25 becomes -0.25, so
  // the fraction is 0.75 and the texels are -1 and 0 when clamped, 7 and 0 when repeated. Clamping
  // comes before the shift, so that indices stay within -1 and size.
  const float centred = (repeat ? coordinate : clamp_to(coordinate, 0.0f, float(size))) - 0.5f;
  const int first = floor_to_int(centred);
  const float fraction = centred - float(first);
  if (!repeat) return {first, first + 1, fraction};
  // The addition is unsigned because a signed one would overflow at the largest int.
  return {first & (size - 1), int(unsigned(first) + 1) & (size - 1), fraction};
}

Color weighted(Texel texel, float weight) {
  return Color{float(texel.red), float(texel.green), float(texel.blue), float(texel.alpha)} * weight;
}

// The callers' weights add up to 1, so each channel stays within a byte.
Texel rounded(const Color& c) {
  return {uint8_t(round_nearest(c.r)), uint8_t(round_nearest(c.g)), uint8_t(round_nearest(c.b)),
          uint8_t(round_nearest(c.a))};
}

Color sample_row(const Unit& unit, const TextureLevel& level, int row, const Neighbours& columns, float weight) {
  return weighted(level.fetch(level, unit.fetch, row, columns.first), (1 - columns.fraction) * weight) +
         weighted(level.fetch(level, unit.fetch, row, columns.second), columns.fraction * weight);
}

template <int Dimensions>
[[gnu::flatten]] Texel texture_nearest(const Unit& unit, const TextureLevel& level, float s, float t) {
  const int row = Dimensions == 2 ? nearest_index(t, level.height, unit.repeat_t) : 0;
  return level.fetch(level, unit.fetch, row, nearest_index(s, level.width, unit.repeat_s));
}

template <int Dimensions>
[[gnu::flatten]] Texel texture_linear(const Unit& unit, const TextureLevel& level, float s, float t) {
  const Neighbours columns = neighbours(s, level.width, unit.repeat_s);
  // A one-dimensional texture has only row 0, so it returns before t can pick a second row.
  if constexpr (Dimensions == 1) return rounded(sample_row(unit, level, 0, columns, 1));
  const Neighbours rows = neighbours(t, level.height, unit.repeat_t);
  return rounded(sample_row(unit, level, rows.first, columns, 1 - rows.fraction) +
                 sample_row(unit, level, rows.second, columns, rows.fraction));
}

constexpr TextureSamplerFn texture_nearest_1d = texture_nearest<1>;
constexpr TextureSamplerFn texture_nearest_2d = texture_nearest<2>;
constexpr TextureSamplerFn texture_linear_1d = texture_linear<1>;
constexpr TextureSamplerFn texture_linear_2d = texture_linear<2>;

// The sampler is named by member and read from the unit at each call. The filter can thus be
// picked without knowing whether the texture has one dimension or two.
template <TextureSamplerFn Unit::*Sampler>
Texel sample_level(const Unit& unit, int index, float s, float t) {
  const TextureLevel& level = unit.levels[index];
  return (unit.*Sampler)(unit, level, s * level.width_f, t * level.height_f);
}

template <TextureSamplerFn Unit::*Sampler>
Texel sample_base_level(const Unit& unit, float, float s, float t) {
  return sample_level<Sampler>(unit, 0, s, t);
}

// Negating the floor rounds halves down: lambda 1.5 gives level 1, and 1.6 gives level 2. Capping
// lambda first keeps the index within last_level.
template <TextureSamplerFn Unit::*Sampler>
Texel sample_one_level(const Unit& unit, float lambda, float s, float t) {
  // The nearest level, and of two as near the finer one, as the chip takes it.
  const int index = lambda > 0.5f ? -floor_to_int(0.5f - std::min(lambda, float(unit.last_level))) : 0;
  return sample_level<Sampler>(unit, index, s, t);
}

template <TextureSamplerFn Unit::*Sampler>
Texel sample_two_levels(const Unit& unit, float lambda, float s, float t) {
  const float clamped = clamp_to(lambda, 0.0f, float(unit.last_level));
  const int finer = int(clamped);
  const float fraction = clamped - float(finer);
  const Texel texel = sample_level<Sampler>(unit, finer, s, t);
  // This also keeps the last level from reaching for one beyond it: with last_level 3, lambda 5 is
  // clamped to 3 and leaves no fraction. Lambda 1.25 goes on to take 0.75 of level 1 and 0.25 of
  // level 2.
  if (fraction == 0) return texel;
  return rounded(weighted(texel, 1 - fraction) + weighted(sample_level<Sampler>(unit, finer + 1, s, t), fraction));
}

constexpr TextureFilterFn texture_sample_nearest_scaled = sample_base_level<&Unit::nearest>;
constexpr TextureFilterFn texture_sample_linear_scaled = sample_base_level<&Unit::linear>;
constexpr TextureFilterFn texture_mipmap_nn = sample_one_level<&Unit::nearest>;
constexpr TextureFilterFn texture_mipmap_ln = sample_one_level<&Unit::linear>;
constexpr TextureFilterFn texture_mipmap_nl = sample_two_levels<&Unit::nearest>;
constexpr TextureFilterFn texture_mipmap_ll = sample_two_levels<&Unit::linear>;

TextureFilterFn filter_for(GLenum filter) {
  switch (filter) {
    case GL_NEAREST: return texture_sample_nearest_scaled;
    case GL_LINEAR: return texture_sample_linear_scaled;
    case GL_NEAREST_MIPMAP_NEAREST: return texture_mipmap_nn;
    case GL_LINEAR_MIPMAP_NEAREST: return texture_mipmap_ln;
    case GL_NEAREST_MIPMAP_LINEAR: return texture_mipmap_nl;
    default: return texture_mipmap_ll;
  }
}

// Half the logarithm, taken as a straight line between powers of two. Below 1, where only a bias can make the
// texture minified, it is read from the float's bits, as the chip reads it.
float lambda_of(float rho2) {
  constexpr float beyond_every_level = 0x1p62f;
  if (rho2 < 1) {
    constexpr float half_a_level_a_step = 0x1p-24f;
    // Each halving lowers the bits by 2^23, which this factor turns into half a level: 0.5 gives
    // -0.5 and 0.25 gives -1. Zero gives -63.5 rather than minus infinity.
    return float(std::bit_cast<int32_t>(rho2) - std::bit_cast<int32_t>(1.0f)) * half_a_level_a_step;
  }
  // The bound keeps 127 - k positive below, so that even an infinite scale yields a valid power
  // and a finite lambda.
  const float bounded = std::min(rho2, beyond_every_level);
  const int k = int(std::bit_cast<uint32_t>(bounded + 0.5f) >> 23) - 127;
  const float inverse_power = std::bit_cast<float>(uint32_t(127 - k) << 23);
  // For a rho2 of 3, k is 1 and the inverse power 0.5, which gives (1 + 1.5 - 1) / 2 = 0.75.
  return (float(k) + bounded * inverse_power - 1) * 0.5f;
}

void texture_fragment_simple(GLContext* gc, Color* color, float s, float t, float) {
  const Unit& unit = gc->texture.procs;
  unit.environment(unit, color, unit.magnify(unit, 0, s, t));
}

void texture_fragment_minmag(GLContext* gc, Color* color, float s, float t, float rho2) {
  const Unit& unit = gc->texture.procs;
  // With no bias and no mipmaps the squared scale can be compared directly, which saves the
  // logarithm. The filters here ignore the lambda of 0.
  unit.environment(unit, color, (rho2 > unit.threshold ? unit.minify : unit.magnify)(unit, 0, s, t));
}

void texture_fragment_general(GLContext* gc, Color* color, float s, float t, float rho2) {
  const Unit& unit = gc->texture.procs;
  // The bias is added before the comparison, so it can change the filter: a rho2 of 3 gives 0.75,
  // and a bias of -1 makes that -0.25, which magnifies.
  const float lambda = lambda_of(rho2) + unit.lod_bias;
  const Texel texel = lambda > unit.minify_above ? unit.minify(unit, lambda, s, t) : unit.magnify(unit, 0, s, t);
  unit.environment(unit, color, texel);
}

float squared_texels(const GLContext* gc, float ds, float dt) {
  const TextureLevel& base = gc->texture.procs.levels[0];
  const float across = ds * base.width_f, down = dt * base.height_f;
  return across * across + down * down;
}

// By how fast s / q and t / q change there: (ds q - s dq) / q^2 across and down, as the chip works it out.
float texture_lambda(GLContext* gc, const TexturePoint& at, const TexturePoint& d_dx, const TexturePoint& d_dy) {
  const float inverse_q2 = 1 / (at.q * at.q);
  const auto per_pixel = [&](const TexturePoint& d) {
    return squared_texels(gc, (d.s * at.q - at.s * d.q) * inverse_q2, (d.t * at.q - at.t * d.q) * inverse_q2);
  };
  // The result is the larger squared scale, not yet a logarithm. Two texels per pixel give 4,
  // which lambda_of turns into 1; halving there stands in for the square root.
  return std::max(per_pixel(d_dx), per_pixel(d_dy));
}

float texture_lambda_zero(GLContext*, const TexturePoint&, const TexturePoint&, const TexturePoint&) { return 0; }

// The bias moves where minification begins, so a texture with two filters and a bias needs the level of detail
// even when it has a single level.
void pick_filters(Unit& unit, const TextureParameters& parameters, float lod_bias) {
  const GLenum min_filter = parameters.min_filter;
  const bool one_filter = min_filter == parameters.mag_filter;
  unit.fragment = one_filter                                ? texture_fragment_simple
                  : parameters.mipmapped() || lod_bias != 0 ? texture_fragment_general
                                                            : texture_fragment_minmag;
  // With a single filter the scale could not change the outcome, so neither single fragments nor
  // runs work it out.
  unit.lambda = one_filter ? texture_lambda_zero : texture_lambda;
  unit.span = texture_stage(!one_filter);
  unit.minify = filter_for(min_filter);
  unit.magnify = filter_for(parameters.mag_filter);
  const bool one_level = min_filter == GL_NEAREST_MIPMAP_NEAREST || min_filter == GL_LINEAR_MIPMAP_NEAREST;
  unit.threshold = parameters.mag_filter == GL_LINEAR && one_level ? 2 : 1;
  // The same limit as threshold, in the terms of lambda: 1 becomes 0 and 2 becomes 0.5. It must
  // follow the threshold's assignment.
  unit.minify_above = lambda_of(unit.threshold);
  unit.lod_bias = lod_bias;
  unit.repeat_s = parameters.wrap_s == GL_REPEAT;
  unit.repeat_t = parameters.wrap_t == GL_REPEAT;
}

void texture_fragment_none(GLContext*, Color*, float, float, float) {}

void pick_for_texture(GLContext* gc, TextureObject* texture) {
  // Other contexts can change the texture, so the lock is held from the check until everything has
  // been read from it.
  const SharedObjectsLock lock;
  Unit& unit = gc->texture.procs;
  if (!is_drawable(gc, texture)) {
    // Another context has made it incomplete since this one's validation.
    unit.fragment = texture_fragment_none;
    // The procedures that work out a scale read unit.levels, which this path does not set, so
    // those that need none are picked.
    unit.lambda = texture_lambda_zero;
    unit.span = texture_stage(false);
    return;
  }
  const TexEnvState& env = gc->texture.env;
  pick_filters(unit, texture->parameters, env.lod_bias);
  unit.nearest = texture->dimensions() == 1 ? texture_nearest_1d : texture_nearest_2d;
  unit.linear = texture->dimensions() == 1 ? texture_linear_1d : texture_linear_2d;
  unit.levels = texture->levels.data();
  // The longer side sets the number of halvings: a 64 by 16 base ends at level 6.
  unit.last_level = std::max(unit.levels[0].log2_width, unit.levels[0].log2_height);
  unit.fetch = fetch_state_of(gc, *texture);

  unit.environment = choose_texture_env(env.mode, effective_base_format(*texture, palette_owner_of(gc, texture)));
  unit.scale = gc->buffers.draw->max;
  // This needs the scale set just above. With a red maximum of 31, an environment red of 0.5
  // becomes 15.5, which combine adds without further scaling.
  unit.env_color = env.color * unit.scale;
}

}  // namespace

void pick_texture_procs(GLContext* gc) {
  TextureObject* texture = gc->texture.current;
  if (texture) {
    pick_for_texture(gc, texture);
  } else {
    // Clearing everything leaves no pointer to the levels of a texture bound before.
    gc->texture.procs = {};
  }
}

}  // namespace zephrel
