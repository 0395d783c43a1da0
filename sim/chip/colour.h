// The colours that flow through the chip: 0 to 255 in each channel, with eight bits of fraction.
#pragma once

#include <array>
#include <cstdint>

#include "chip/registers.h"

namespace zsim::chip {

enum Channel { blue, green, red, alpha };
using Colour = std::array<uint32_t, 4>;

inline constexpr uint32_t channel_unit = 256;
inline constexpr uint32_t full = 255 * channel_unit;

constexpr Colour from_argb(uint32_t argb) {
  return {bits(argb, 0, 7) * channel_unit, bits(argb, 8, 15) * channel_unit, bits(argb, 16, 23) * channel_unit,
          bits(argb, 24, 31) * channel_unit};
}

constexpr uint32_t multiply(uint32_t a, uint32_t b) { return (a * b + full / 2) / full; }

// From `a` at a weight of 0 to `b` at a full weight.
constexpr uint32_t mix(uint32_t a, uint32_t b, uint32_t weight) {
  return (a * (full - weight) + b * weight + full / 2) / full;
}

}  // namespace zsim::chip
