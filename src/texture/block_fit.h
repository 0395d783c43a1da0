// The inside of the block encoder: fitting a line of colours to a block, and putting its ends on the 565 grid.
#pragma once

#include "texture/block.h"

namespace zephrel {

struct Color3 {
  float c[3];

  constexpr float& operator[](int i) { return c[i]; }
  constexpr float operator[](int i) const { return c[i]; }
  friend constexpr Color3 operator+(Color3 a, Color3 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
  friend constexpr Color3 operator-(Color3 a, Color3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
  friend constexpr Color3 operator*(Color3 a, float k) { return {a[0] * k, a[1] * k, a[2] * k}; }
  friend constexpr float dot(Color3 a, Color3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
};

// The fit works on colours scaled by how much each channel shows, so each runs from 0 to its weight.
constexpr Color3 channel_weights{0.309f, 0.609f, 0.082f};

using Rgb8 = std::array<uint8_t, 3>;

// The texels of a block that lie inside the image.
struct BlockSamples {
  int count;
  Rgb8 colors[block_texels];
  uint8_t places[block_texels];  // 4 y + x
};

// The ends of a line in weighted colours, with three or four evenly spaced colours on it.
struct FittedLine {
  Color3 first, second;
  bool four_colors;
  bool needs_four_colors = false;  // each of them has a sample
};

// Endpoints on the 565 grid, not yet in the order that tells three colours from four.
struct QuantisedLine {
  uint16_t first, second;
  bool four_colors;
  uint32_t error;
};

constexpr QuantisedLine no_line{0, 0, false, UINT32_MAX};

CompressedColorBlock block_fit_colours(const BlockSamples& samples, bool allow_three_colors);

// Replaces `best` when a line on the grid near `line`, or near one of its extensions, has less error.
void block_choose_quantised(const BlockSamples& samples, const FittedLine& line, bool allow_three_colors,
                            QuantisedLine& best);

// The line with a colour nearest to `color`.
QuantisedLine block_fit_single_colour(Rgb8 color, bool allow_three_colors);

CompressedColorBlock block_pack(const BlockSamples& samples, const QuantisedLine& line);

}  // namespace zephrel
