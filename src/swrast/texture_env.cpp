// How a texel changes a fragment's colour, for each mode and base format.
#include "swrast/texture_env.h"

#include "base/rounding.h"
#include "gl/procedures.h"

namespace zephrel {
namespace {

// Combines a texel with a fragment's colour in place, by a function chosen once from the
// environment mode and the texture's base format. The texel is first spread into a colour from 0
// to 1, and then each channel that the format supplies is combined with the fragment's, which is
// in buffer units. Mode and format are template arguments, so the choice costs nothing per
// fragment. The table at the end maps each pair to its function.
template <GLenum Base>
Color texture_color(Texel texel) {
  const float red = to_unit(texel.red), alpha = to_unit(texel.alpha);
  if constexpr (Base == GL_INTENSITY) return {red, red, red, red};
  if constexpr (Base == GL_LUMINANCE || Base == GL_LUMINANCE_ALPHA) return {red, red, red, alpha};
  return {red, to_unit(texel.green), to_unit(texel.blue), alpha};
}

template <GLenum Mode>
float combine(float fragment, float texture, float scale, float env) {
  // A texture value runs from 0 to 1, so replacing has to bring it to buffer units. The other
  // modes need no scale, as the fragment and env are in those units already.
  if constexpr (Mode == GL_REPLACE) return texture * scale;
  // With texture 0.25, fragment 20 and env 8 this gives 15 + 2 = 17.
  if constexpr (Mode == GL_BLEND) return (1 - texture) * fragment + texture * env;
  return fragment * texture;
}

// What the base format lacks stays the fragment's.
template <GLenum Mode, GLenum Base>
void texenv(const TextureUnitProcs& unit, Color* color, Texel texel) {
  const Color t = texture_color<Base>(texel);
  if constexpr (Base != GL_ALPHA) {
    color->r = combine<Mode>(color->r, t.r, unit.scale.r, unit.env_color.r);
    color->g = combine<Mode>(color->g, t.g, unit.scale.g, unit.env_color.g);
    color->b = combine<Mode>(color->b, t.b, unit.scale.b, unit.env_color.b);
  }
  if constexpr (Base != GL_RGB && Base != GL_LUMINANCE) {
    // Blending mixes the environment colour into red, green and blue, while alpha is just
    // multiplied. Intensity is the exception, as its one value blends all four channels.
    constexpr GLenum alpha_mode = Mode == GL_BLEND && Base != GL_INTENSITY ? GL_MODULATE : Mode;
    color->a = combine<alpha_mode>(color->a, t.a, unit.scale.a, unit.env_color.a);
  }
}

void texenv_decal_rgba(const TextureUnitProcs& unit, Color* color, Texel texel) {
  const Color t = texture_color<GL_RGBA>(texel);
  // The texel's alpha is the share of the texture: at 0.25 a quarter comes from the texel and
  // three quarters from the fragment. The mixed alpha is dropped below, and the fragment keeps its
  // own.
  const Color mixed = t * unit.scale * t.a + *color * (1 - t.a);
  *color = {mixed.r, mixed.g, mixed.b, color->a};
}

constexpr TextureEnvFn texenv_modulate_rgba = texenv<GL_MODULATE, GL_RGBA>;
constexpr TextureEnvFn texenv_modulate_a = texenv<GL_MODULATE, GL_ALPHA>;
constexpr TextureEnvFn texenv_modulate_rgb = texenv<GL_MODULATE, GL_RGB>;
constexpr TextureEnvFn texenv_modulate_l = texenv<GL_MODULATE, GL_LUMINANCE>;
constexpr TextureEnvFn texenv_modulate_la = texenv<GL_MODULATE, GL_LUMINANCE_ALPHA>;
constexpr TextureEnvFn texenv_modulate_i = texenv<GL_MODULATE, GL_INTENSITY>;
constexpr TextureEnvFn texenv_blend_rgba = texenv<GL_BLEND, GL_RGBA>;
constexpr TextureEnvFn texenv_blend_rgb = texenv<GL_BLEND, GL_RGB>;
constexpr TextureEnvFn texenv_blend_l = texenv<GL_BLEND, GL_LUMINANCE>;
constexpr TextureEnvFn texenv_blend_la = texenv<GL_BLEND, GL_LUMINANCE_ALPHA>;
constexpr TextureEnvFn texenv_blend_i = texenv<GL_BLEND, GL_INTENSITY>;
constexpr TextureEnvFn texenv_replace_rgba = texenv<GL_REPLACE, GL_RGBA>;
constexpr TextureEnvFn texenv_replace_a = texenv<GL_REPLACE, GL_ALPHA>;
constexpr TextureEnvFn texenv_replace_rgb = texenv<GL_REPLACE, GL_RGB>;
constexpr TextureEnvFn texenv_replace_l = texenv<GL_REPLACE, GL_LUMINANCE>;
constexpr TextureEnvFn texenv_replace_la = texenv<GL_REPLACE, GL_LUMINANCE_ALPHA>;
constexpr TextureEnvFn texenv_replace_i = texenv<GL_REPLACE, GL_INTENSITY>;

struct EnvRow {
  GLenum base_format;
  TextureEnvFn modulate, blend, replace, decal;
};

// Some entries stand in for a mode that comes to the same thing. Blending an alpha texture only
// multiplies alpha, which is modulation, and a decal without alpha covers the fragment like a
// replacement.
constexpr EnvRow env_table[] = {
    {GL_RGBA, texenv_modulate_rgba, texenv_blend_rgba, texenv_replace_rgba, texenv_decal_rgba},
    {GL_ALPHA, texenv_modulate_a, texenv_modulate_a, texenv_replace_a, noop},
    {GL_RGB, texenv_modulate_rgb, texenv_blend_rgb, texenv_replace_rgb, texenv_replace_rgb},
    {GL_LUMINANCE, texenv_modulate_l, texenv_blend_l, texenv_replace_l, noop},
    {GL_LUMINANCE_ALPHA, texenv_modulate_la, texenv_blend_la, texenv_replace_la, noop},
    {GL_INTENSITY, texenv_modulate_i, texenv_blend_i, texenv_replace_i, noop},
};

}  // namespace

// A mode that is none of the three named ones gets the decal column. The result is never null, so
// the fragment procedures call it without a check.
TextureEnvFn choose_texture_env(GLenum mode, GLenum base_format) {
  for (const EnvRow& row : env_table) {
    if (row.base_format != base_format) continue;
    return mode == GL_MODULATE  ? row.modulate
           : mode == GL_BLEND   ? row.blend
           : mode == GL_REPLACE ? row.replace
                                : row.decal;
  }
  return noop;  // another thread has emptied the texture since validation
}

}  // namespace zephrel
