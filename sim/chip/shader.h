// The colour of a triangle at a pixel: shading, texture, specular colour and fog, in that order.
#pragma once

#include "chip/colour.h"
#include "chip/rasteriser.h"
#include "chip/sampler.h"

namespace zsim::chip {

class Shader {
 public:
  Shader(ChipBus& bus, const Registers& registers, const PaletteTable& palette);

  void begin_triangle(const Triangle& triangle, const TriangleSetup& setup);
  void begin_span(Span span);

  // For the pixel `step` places into the span.
  Colour shade(int step, double depth) const;

 private:
  // A packed colour across the triangle. Along a span it is stepped in integers.
  class Gradient {
   public:
    void begin_triangle(const TriangleSetup& setup, uint32_t first, uint32_t second, uint32_t third);
    void begin_span(Span span);
    Colour at(int step) const;

   private:
    std::array<Plane, 4> planes_;
    std::array<int32_t, 4> start_, step_;
    bool constant_;
  };

  Colour texel(int step) const;
  void apply_texture(Colour& colour, const Colour& texel) const;
  uint32_t table_fog(double depth) const;

  const Registers& registers_;
  DrawControl draw_;
  FogControl fog_;
  std::optional<Sampler> sampler_;

  Gradient colour_, specular_;
  Plane rhw_, s_over_w_, t_over_w_;
  Span span_;
};

}  // namespace zsim::chip
