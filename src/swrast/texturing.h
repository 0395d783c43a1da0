// Software texturing, as the primitives and the pixel paths use it while RasterFlags has the texture bit.
#pragma once

#include "base/vec.h"

namespace zephrel {

struct GLContext;
struct RasterVertex;

// s, t and q, each multiplied by the vertex's perspective factor; or their change from one pixel to the next.
struct TexturePoint {
  float s, t, q;
};

struct TextureUnitProcs {
  // Applies the texture to a colour in buffer units. s and t are divided by q; rho2 is the squared scale factor.
  void (*fragment)(GLContext* gc, Color* color, float s, float t, float rho2);

  // The squared scale factor at a vertex of a polygon, and at one end of the line from a to b.
  float (*lambda)(GLContext* gc, const TexturePoint& at, const TexturePoint& d_dx, const TexturePoint& d_dy);
  float (*lambda_line)(GLContext* gc, const RasterVertex& a, const RasterVertex& b, const TexturePoint& at);
};

}  // namespace zephrel
