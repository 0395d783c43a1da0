// Puts a fitted line on the 565 grid, judging each candidate by the colours that the chip will make of it.
#include <algorithm>
#include <utility>

#include "texture/block_fit.h"

namespace zephrel {
namespace {

// The squared channel weights, scaled as far as the error of a whole block still fits 32 bits.
constexpr uint32_t error_weight(int channel) {
  return uint32_t(channel_weights[channel] * channel_weights[channel] * 4096 + 0.5f);
}
constexpr std::array<uint32_t, 3> error_weights{error_weight(0), error_weight(1), error_weight(2)};

constexpr uint32_t channel_error(int channel, int a, int b) {
  return error_weights[channel] * uint32_t((a - b) * (a - b));
}

// Three colours repeat the last in place of transparent black, which no sample may take.
constexpr std::array<int, 4> usable_ramp(int channel, uint32_t first, uint32_t second, bool four_colors) {
  const uint32_t bits = block_channel_bits[channel];
  auto ramp = chip_block_ramp(widen_field(first, bits), widen_field(second, bits), four_colors);
  if (!four_colors) ramp[3] = ramp[2];
  return ramp;
}

// The grid value at or below a weighted channel, such that the next one exists.
uint32_t grid_value_below(int channel, float weighted) {
  const uint32_t bits = block_channel_bits[channel], top = (1u << bits) - 1;
  const auto byte = uint32_t(std::clamp(weighted * (255 / channel_weights[channel]), 0.0f, 255.0f));
  const uint32_t value = std::min(byte >> (8 - bits), top - 1);
  return value > 0 && widen_field(value, bits) > byte ? value - 1 : value;
}

// channel_error for every difference from -255 to 255: the search would otherwise spend its time multiplying.
constexpr auto errors_by_difference = [] {
  std::array<std::array<uint32_t, 2 * 255 + 1>, 3> table{};
  for (int channel = 0; channel < 3; ++channel) {
    for (int i = 0; i < int(table[channel].size()); ++i) table[channel][i] = channel_error(channel, i, 255);
  }
  return table;
}();

// The error of each sample against each of the four colours, in the channels looked at so far.
using ErrorTable = std::array<std::array<uint32_t, 4>, block_texels>;

// Adds a channel to the table; returns the block's error when each sample takes its nearest colour. It gives up, with
// the table unfinished, as soon as that has reached the limit.
uint32_t add_channel(const BlockSamples& samples, int channel, const std::array<int, 4>& ramp, const ErrorTable& before,
                     ErrorTable& after, uint32_t limit = UINT32_MAX) {
  std::array<const uint32_t*, 4> error_of_value;
  for (int entry = 0; entry < 4; ++entry) error_of_value[entry] = &errors_by_difference[channel][255 - ramp[entry]];

  uint32_t total = 0;
  for (int i = 0, count = samples.count; i < count && total < limit; ++i) {
    const uint8_t value = samples.colors[i][channel];
    uint32_t least = UINT32_MAX;
#pragma GCC unroll 4
    for (int entry = 0; entry < 4; ++entry) {
      after[i][entry] = before[i][entry] + error_of_value[entry][value];
      least = std::min(least, after[i][entry]);
    }
    total += least;
  }
  return total;
}

// Tries both grid neighbours of each endpoint, channel by channel. A further channel can only add to the error, so
// a branch ends as soon as it is no better than the best; the channels that weigh most go first.
template <int Depth = 0>
void block_quantise_endpoints(const BlockSamples& samples, const FittedLine& line, const QuantisedLine& partial,
                              const ErrorTable& errors, QuantisedLine& best) {
  constexpr int channel = std::array{1, 0, 2}[Depth];
  const uint32_t first_below = grid_value_below(channel, line.first[channel]);
  const uint32_t second_below = grid_value_below(channel, line.second[channel]);
  ErrorTable next;
  for (uint32_t corner = 0; corner < 4; ++corner) {
    const uint32_t first = first_below + corner % 2, second = second_below + corner / 2;
    const uint32_t error =
        add_channel(samples, channel, usable_ramp(channel, first, second, line.four_colors), errors, next, best.error);
    if (error >= best.error) continue;
    const QuantisedLine candidate{uint16_t(partial.first | first << block_channel_shifts[channel]),
                                  uint16_t(partial.second | second << block_channel_shifts[channel]), line.four_colors,
                                  error};
    if constexpr (Depth == 2) {
      best = candidate;
    } else {
      block_quantise_endpoints<Depth + 1>(samples, line, candidate, next, best);
    }
  }
}

// New endpoints, as positions along the fitted line, that make its ends inner colours. Those lie between the
// grid's values, which pays in blocks of few or close colours.
struct Extension {
  float first, second;
  bool four_colors;
};
constexpr Extension extensions[] = {
    {-1, 2, true}, {-0.5f, 1, true}, {0, 1.5f, true}, {-0.5f, 1.5f, true},
    {-2, 1, true}, {0, 3, true},     {-1, 1, false},  {0, 2, false},
};

// For each 8-bit value, the grid pair whose colour at one index comes nearest; the closer pair among equals.
struct GridPair {
  uint8_t first, second;
};
using SingleColorTable = std::array<GridPair, 256>;

struct RampPoint {
  int index;
  bool four_colors;
};
constexpr RampPoint ramp_points[] = {{0, true}, {2, false}, {2, true}};

constexpr SingleColorTable build_single_color_table(int channel, RampPoint point) {
  constexpr int unreached = 256;
  const int values = 1 << block_channel_bits[channel];
  SingleColorTable exact{};
  std::array<int, 256> gap{};
  gap.fill(unreached);
  for (int first = 0; first < values; ++first) {
    for (int second = 0; second < values; ++second) {
      const int value = usable_ramp(channel, first, second, point.four_colors)[point.index];
      const int distance = first > second ? first - second : second - first;
      if (distance >= gap[value]) continue;
      gap[value] = distance;
      exact[value] = {uint8_t(first), uint8_t(second)};
    }
  }
  // 0 and 255 are always reached, so the search ends inside the table.
  SingleColorTable table{};
  for (int value = 0; value < 256; ++value) {
    int distance = 0;
    while (gap[value + distance] == unreached && gap[value - distance] == unreached) ++distance;
    table[value] = exact[gap[value + distance] != unreached ? value + distance : value - distance];
  }
  return table;
}

template <int Channel, int Point>
constexpr SingleColorTable single_color_table = build_single_color_table(Channel, ramp_points[Point]);

template <int Point>
QuantisedLine line_through(Rgb8 color) {
  constexpr RampPoint point = ramp_points[Point];
  QuantisedLine line{0, 0, point.four_colors, 0};
  for (int c = 0; c < 3; ++c) {
    // Red and blue have the same width, and so the same table.
    const GridPair pair = (c == 1 ? single_color_table<1, Point> : single_color_table<0, Point>)[color[c]];
    line.first |= uint16_t(pair.first << block_channel_shifts[c]);
    line.second |= uint16_t(pair.second << block_channel_shifts[c]);
    line.error += channel_error(c, usable_ramp(c, pair.first, pair.second, point.four_colors)[point.index], color[c]);
  }
  return line;
}

}  // namespace

void block_choose_quantised(const BlockSamples& samples, const FittedLine& line, bool allow_three_colors,
                            QuantisedLine& best) {
  static constexpr ErrorTable no_errors{};
  block_quantise_endpoints(samples, line, {}, no_errors, best);
  const Color3 direction = line.second - line.first;
  // An extension gives up colours to escape the grid, which cannot pay when all are in use and far apart.
  constexpr float few_grid_steps = channel_weights[1] * 16 / 255;
  if (line.needs_four_colors && dot(direction, direction) > few_grid_steps * few_grid_steps) return;
  for (const Extension& extension : extensions) {
    if (!extension.four_colors && !allow_three_colors) continue;
    const FittedLine extended{line.first + direction * extension.first, line.first + direction * extension.second,
                              extension.four_colors};
    block_quantise_endpoints(samples, extended, {}, no_errors, best);
  }
}

QuantisedLine block_fit_single_colour(Rgb8 color, bool allow_three_colors) {
  QuantisedLine best = no_line;
  for (const QuantisedLine& line : {line_through<0>(color), line_through<1>(color), line_through<2>(color)}) {
    if (line.error < best.error && (line.four_colors || allow_three_colors)) best = line;
  }
  return best;
}

CompressedColorBlock block_pack(const BlockSamples& samples, const QuantisedLine& line) {
  CompressedColorBlock block{line.first, line.second, UINT32_MAX};  // texels outside the image keep index 3
  if (block.has_four_colors() != line.four_colors) std::swap(block.color0, block.color1);

  ErrorTable errors{};
  for (int c = 0; c < 3; ++c) {
    const auto ramp = usable_ramp(c, block_channel(block.color0, c), block_channel(block.color1, c), line.four_colors);
    add_channel(samples, c, ramp, errors, errors);
  }
  for (int i = 0; i < samples.count; ++i) {
    uint32_t nearest = 0;
    for (uint32_t entry = 1; entry < 4; ++entry) {
      if (errors[i][entry] < errors[i][nearest]) nearest = entry;
    }
    block.indices ^= (3 ^ nearest) << 2 * samples.places[i];
  }
  if (block.color0 == block.color1) ++block.color1;  // every sample has index 0
  return block;
}

}  // namespace zephrel
