// From a colour in buffer units to the red, green and blue bits of a pixel.
#pragma once

#include "base/rounding.h"
#include "swrast/buffers.h"

namespace zephrel {

// Interpolation may overshoot, so every channel is clamped; NaN gives 0.
constexpr float clamp_channel(float value, float max) { return std::min(max, std::max(0.0f, value)); }

constexpr Color clamp_channels(const Color& c, const Color& max) {
  return {clamp_channel(c.r, max.r), clamp_channel(c.g, max.g), clamp_channel(c.b, max.b), clamp_channel(c.a, max.a)};
}

// It holds a copy of what it needs, so that a loop which writes pixels can keep that in registers.
class PixelPacker {
 public:
  explicit PixelPacker(const ColorSurface& surface) : max_(surface.whole_max), shift_(surface.shift) {}

  // To nearest, after adding an offset of less than a half either way.
  uint32_t rounded(const Color& color, float offset = 0) const {
    return channel(color.r, max_.r, offset) << shift_.r | channel(color.g, max_.g, offset) << shift_.g |
           channel(color.b, max_.b, offset) << shift_.b;
  }

 private:
  // Patterns are ordered as the numbers are, so one comparison finds everything that is out of range.
  static uint32_t channel(float value, uint32_t max, float offset) {
    constexpr auto zero = std::bit_cast<int32_t>(rounding_bias);
    const auto pattern = std::bit_cast<int32_t>(value + offset + rounding_bias);
    const uint32_t whole = static_cast<uint32_t>(pattern) - zero;
    if (whole > max) [[unlikely]]
      return pattern < zero ? 0 : max;
    return whole;
  }

  ChannelNumbers max_;
  ChannelShifts shift_;
};

}  // namespace zephrel
