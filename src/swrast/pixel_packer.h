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

// Where a surface's channels lie, as it says; the packer keeps a copy, so that a loop can hold it in registers.
struct SurfaceChannels {
  ChannelNumbers max;
  ChannelShifts shift;

  explicit SurfaceChannels(const ColorSurface& surface) : max(surface.whole_max), shift(surface.shift) {}
};

// The usual 16-bit layout, red in the top bits, as constants.
struct Channels565 {
  static constexpr ChannelNumbers max{31, 63, 31, 0};
  static constexpr ChannelShifts shift{11, 5, 0, 0};

  explicit Channels565(const ColorSurface&) {}
  static bool describe(const ColorSurface& surface) {
    const auto same = [](const ChannelNumbers& a, const ChannelNumbers& b) {
      return a.r == b.r && a.g == b.g && a.b == b.b;
    };
    return same(surface.whole_max, max) && same(surface.shift, shift);
  }
};

template <class Channels = SurfaceChannels>
class PixelPacker {
 public:
  explicit PixelPacker(const ColorSurface& surface) : channels_(surface) {}

  // To nearest, after adding an offset of less than a half either way.
  uint32_t rounded(const Color& color, float offset = 0) const {
    const ChannelNumbers &max = channels_.max, &shift = channels_.shift;
    return channel(color.r, max.r, offset) << shift.r | channel(color.g, max.g, offset) << shift.g |
           channel(color.b, max.b, offset) << shift.b;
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

  Channels channels_;
};

}  // namespace zephrel
