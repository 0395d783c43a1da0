// Software texturing, as the primitives and the pixel paths use it while RasterFlags has the texture bit.
#pragma once

#include "base/vec.h"
#include "swrast/buffers.h"
#include "texture/texel.h"

namespace zephrel {

struct GLContext;
struct TextureLevel;
struct TextureUnitProcs;

// s, t and q, each multiplied by the vertex's perspective factor; or their change from one pixel to the next.
struct TexturePoint {
  float s, t, q;
};

// The change of a primitive's TexturePoint over a pixel, across and down; for a line, along it and none.
struct TextureGradients {
  TexturePoint d_dx, d_dy;
};

// A sampler takes s and t in texels, a filter in units of the texture's size.
using TextureSamplerFn = Texel (*)(const TextureUnitProcs& unit, const TextureLevel& level, float s, float t);
using TextureFilterFn = Texel (*)(const TextureUnitProcs& unit, float lambda, float s, float t);
using TextureEnvFn = void (*)(const TextureUnitProcs& unit, Color* color, Texel texel);

struct TextureUnitProcs {
  // Applies the texture to a colour in buffer units. s and t are divided by q; rho2 is the squared scale factor.
  void (*fragment)(GLContext* gc, Color* color, float s, float t, float rho2);

  // The squared scale factor at a fragment, from its own TexturePoint and the primitive's gradients.
  float (*lambda)(GLContext* gc, const TexturePoint& at, const TexturePoint& d_dx, const TexturePoint& d_dy);

  Stage span;  // textures the run in SpanInfo

  TextureFilterFn magnify, minify;
  TextureSamplerFn nearest, linear;
  TextureEnvFn environment;

  // What the procedures read. It is copied here because another thread may change the object's parameters.
  const TextureLevel* levels;
  int last_level;
  bool repeat_s, repeat_t;
  FetchState fetch;
  float threshold;     // the rho2 above which the texture is minified without a bias
  float minify_above;  // the level of detail, the bias included, above which it is minified
  float lod_bias;
  Color scale;      // of the colour buffer
  Color env_color;  // in its units
};

}  // namespace zephrel
