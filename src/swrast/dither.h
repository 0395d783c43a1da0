// The ordered dither of 16-bit colour buffers.
#pragma once

#include <array>
#include <cstdint>

namespace zephrel {

using DitherMatrix = std::array<std::array<uint8_t, 4>, 4>;

// By y & 3, then x & 3.
inline constexpr DitherMatrix dither_matrix{{{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}}};

// What is added to a channel before it is rounded to nearest: less than a half either way.
inline constexpr auto dither_offsets = [] {
  std::array<std::array<float, 4>, 4> offsets{};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) offsets[y][x] = static_cast<float>(2 * dither_matrix[y][x] + 1) / 32 - 0.5f;
  }
  return offsets;
}();

constexpr float dither_offset(int x, int y) { return dither_offsets[y & 3][x & 3]; }

}  // namespace zephrel
