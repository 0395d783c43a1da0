// The texture unit: from a coordinate to a filtered texel.
#pragma once

#include <array>
#include <optional>

#include "chip/chip.h"
#include "chip/colour.h"
#include "chip/texture_layout.h"

namespace zsim::chip {

// The chip's own copy of a palette; empty when the last latch found none to copy.
using PaletteTable = std::optional<std::array<uint16_t, 256>>;

PaletteTable latch_palette(ChipBus& bus, const Registers& registers);

// How far s and t move from one pixel to the next.
struct Footprint {
  double ds_dx, dt_dx, ds_dy, dt_dy;
};

class Sampler {
 public:
  Sampler(ChipBus& bus, const Registers& registers, const PaletteTable& palette);

  bool mipmapped() const { return control_.filter != Filter::nearest && control_.filter != Filter::linear; }

  // In 256ths of a level, with the bias, and within the chain.
  uint32_t level_of_detail(const Footprint& footprint) const;

  Colour sample(double s, double t, uint32_t level_of_detail) const;

 private:
  using Level = MipmapChain::Level;

  uint32_t fixed_coordinate(double coordinate) const;
  uint32_t wrap(int texel, uint32_t log2_size) const;
  uint32_t fetch(const Level& level, int column, int row) const;
  Colour nearest(const Level& level, uint32_t s, uint32_t t) const;
  Colour linear(const Level& level, uint32_t s, uint32_t t) const;

  TextureFormat format_;
  TextureControl control_;
  MipmapChain chain_;
  const PaletteTable& palette_;
  const uint8_t* memory_;
};

}  // namespace zsim::chip
