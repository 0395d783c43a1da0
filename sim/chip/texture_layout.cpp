// Tiles, the placements of a level in them, and the levels of a chain.
#include "chip/texture_layout.h"

#include <algorithm>

#include "chip/fault.h"
#include "chip/registers.h"

namespace zsim::chip {
namespace {

// A tile is a stack of stripes, each eight rows high.
constexpr uint32_t log2_stripe = 3;

constexpr uint32_t low_bits(uint32_t value, uint32_t count) { return value & ((1u << count) - 1); }

}  // namespace

uint32_t Tiling::offset(uint32_t pitch, uint32_t x, uint32_t y) const {
  const uint32_t tiles_across = (pitch + (1u << log2_width) - 1) >> log2_width;
  const uint32_t tile = (y >> log2_height) * tiles_across + (x >> log2_width);
  x = low_bits(x, log2_width);
  y = low_bits(y, log2_height);

  // A stripe is a row of columns four texels wide; a column holds eight rows, or two blocks.
  const uint32_t column = (y >> log2_stripe) << (log2_width - 2) | x >> 2;
  const uint32_t in_column = texel_bits == 4 ? (y & 4) * 4 : (y & 7) * 4 + (x & 3);
  return tile * tile_bytes + (column * 32 + in_column) * texel_bits / 8;
}

LevelLayout::LevelLayout(uint32_t texel_bits, uint32_t log2_width, uint32_t log2_height, bool first_level)
    : tiling_{texel_bits},
      log2_width_(log2_width),
      log2_height_(log2_height),
      log2_stored_width_(std::max(log2_width, log2_stripe)),
      log2_stored_height_(std::max(log2_height, log2_stripe)) {
  const bool wide = log2_width > tiling_.log2_width;
  if (log2_width < log2_stripe && log2_height < log2_stripe) {
    placement_ = Placement::small;
  } else if (log2_width < tiling_.log2_width) {
    placement_ = Placement::narrow;
  } else if (wide && texel_bits == 32 && first_level && log2_height == log2_stripe) {
    placement_ = Placement::doubled;
  } else if (wide && log2_height < tiling_.log2_height) {
    placement_ = Placement::folded;
  } else {
    placement_ = Placement::normal;
  }
}

uint32_t LevelLayout::size() const {
  if (small()) return 2 * tiling_.texel_bits;
  const uint32_t once = (1u << (log2_stored_width_ + log2_stored_height_)) / 8 * tiling_.texel_bits;
  return placement_ == Placement::doubled ? 2 * once : once;
}

uint32_t LevelLayout::offset(uint32_t x, uint32_t y) const {
  const uint32_t width = 1u << log2_stored_width_;
  const uint32_t log2_tile = tiling_.log2_width;
  if (placement_ == Placement::narrow) {
    // Bands of eight rows lie side by side until a stripe is full.
    const uint32_t along = (y >> log2_stripe) * width;
    return tiling_.offset(width, x + low_bits(along, log2_tile), (along >> log2_tile) << log2_stripe | (y & 7));
  }
  if (placement_ == Placement::folded) {
    // As many tile widths as a tile has stripes lie one below the other.
    const uint32_t log2_folds = tiling_.log2_height - log2_stripe;
    const uint32_t piece = x >> log2_tile;
    return tiling_.offset(width >> log2_folds, (piece >> log2_folds) << log2_tile | low_bits(x, log2_tile),
                          y + (low_bits(piece, log2_folds) << log2_stored_height_));
  }
  return tiling_.offset(width, x, y);
}

MipmapChain::MipmapChain(uint32_t texel_bits, uint32_t log2_width, uint32_t log2_height)
    : last(std::max(log2_width, log2_height)) {
  if (last >= max_levels) fail("texture too large", last);

  // By the log2 of a small level's longer side.
  constexpr uint32_t slots[] = {3, 2, 0};
  uint32_t end = 0;
  for (uint32_t k = 0; k <= last; ++k) {
    const LevelLayout layout(texel_bits, std::max(log2_width, k) - k, std::max(log2_height, k) - k, k == 0);
    levels[k] = {layout, layout.small() ? end + slots[last - k] * layout.size() : end};
    if (!layout.small()) end += layout.size();
  }
}

}  // namespace zsim::chip
