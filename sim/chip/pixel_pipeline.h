// What becomes of a covered pixel: depth test, shading, alpha test, blending, dither and the writes.
#pragma once

#include "chip/shader.h"
#include "chip/surface.h"

namespace zsim::chip {

// Good for as long as no register changes and no memory is freed.
class PixelPipeline {
 public:
  PixelPipeline(ChipBus& bus, const Registers& registers, const PaletteTable& palette);

  void begin_triangle(const Triangle& triangle, const TriangleSetup& setup);
  void fill(Span span);

 private:
  void write_colour(Colour colour, uint8_t* pixel, int x, int y) const;
  Colour blend(const Colour& source, const Colour& destination) const;

  DrawControl draw_;
  ZControl z_;
  Shader shader_;
  std::optional<Surface> colour_buffer_, depth_buffer_;
  bool needs_depth_;
  Plane depth_;
};

}  // namespace zsim::chip
