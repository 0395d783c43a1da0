// Where each texel of a level lies in the chip's tiled memory; docs/chip-textures.md has the rules.
#pragma once

#include <algorithm>
#include <cstdint>

namespace zephrel {

constexpr uint32_t tile_bytes = 2048;
constexpr uint32_t stripe_rows = 8;       // a tile is a stack of stripes of this many rows
constexpr uint32_t small_level_side = 4;  // levels up to this size take 16 texels, not a stripe

template <uint32_t Bits>
struct Tile {
  static constexpr uint32_t width = Bits == 32 ? 32 : 64;
  static constexpr uint32_t stripe_bytes = width * stripe_rows * Bits / 8;
  static constexpr uint32_t stripes = tile_bytes / stripe_bytes;
  static constexpr uint32_t height = stripes * stripe_rows;

  // A stripe is a row of columns four texels wide. At 4 bits a column is two blocks, and the offset is the block's.
  static constexpr uint32_t offset_in_stripe(uint32_t x, uint32_t y) {
    const uint32_t texel = Bits == 4 ? (y & 4) * 4 : (y & 7) * 4 + (x & 3);
    return (x / 4 * 32 + texel) * Bits / 8;
  }

  static constexpr uint32_t offset(uint32_t pitch, uint32_t x, uint32_t y) {
    const uint32_t tile = y / height * ((pitch + width - 1) / width) + x / width;
    return tile * tile_bytes + y % height / stripe_rows * stripe_bytes + offset_in_stripe(x % width, y);
  }
};

enum class Placement : uint8_t {
  normal,
  small,    // at most 4 x 4
  narrow,   // bands of eight rows lie side by side in a stripe
  folded,   // too low for a tile: neighbouring tile columns are stacked
  doubled,  // normal, with rows 0 to 7 repeated below
};

struct TiledTextureLayout {
  // What the level is repeated to fill.
  uint32_t stored_width;
  uint32_t stored_height;
  uint32_t bits;
  Placement placement;

  static constexpr TiledTextureLayout of(uint32_t width, uint32_t height, uint32_t bits, bool base_level) {
    if (width <= small_level_side && height <= small_level_side) {
      return {small_level_side, small_level_side, bits, Placement::small};
    }
    const uint32_t tile_width = bits == 32 ? Tile<32>::width : Tile<16>::width;
    const uint32_t tile_height = tile_bytes * 8 / bits / tile_width;
    const uint32_t w = std::max(width, stripe_rows), h = std::max(height, stripe_rows);
    if (w < tile_width) return {w, h, bits, Placement::narrow};
    if (w == tile_width || h >= tile_height) return {w, h, bits, Placement::normal};
    if (bits == 32 && base_level && height == stripe_rows) return {w, tile_height, bits, Placement::doubled};
    return {w, h, bits, Placement::folded};
  }

  constexpr uint32_t bytes() const { return stored_width * stored_height * bits / 8; }
};

template <uint32_t Bits>
constexpr uint32_t tex_tile_offset(const TiledTextureLayout& layout, uint32_t x, uint32_t y) {
  using T = Tile<Bits>;
  switch (layout.placement) {
    case Placement::small:
    case Placement::narrow: return y / stripe_rows * (layout.stored_width * Bits) + T::offset_in_stripe(x, y);
    case Placement::folded: {
      const uint32_t column = x / T::width;
      return T::offset(layout.stored_width / T::stripes, column / T::stripes * T::width + x % T::width,
                       y + column % T::stripes * layout.stored_height);
    }
    default: return T::offset(layout.stored_width, x, y);
  }
}

using TileOffsetFn = uint32_t (*)(const TiledTextureLayout& layout, uint32_t x, uint32_t y);

constexpr TileOffsetFn tex_tile_offset_32 = tex_tile_offset<32>;
constexpr TileOffsetFn tex_tile_offset_16 = tex_tile_offset<16>;
constexpr TileOffsetFn tex_tile_offset_8 = tex_tile_offset<8>;
constexpr TileOffsetFn tex_tile_offset_4 = tex_tile_offset<4>;

// The small levels of a chain lie in four slots after the large ones; the longer side selects the slot.
constexpr uint32_t small_level_slots = 4;
constexpr uint32_t small_level_slot(uint32_t longer_side) { return longer_side == 4 ? 0 : longer_side == 2 ? 2 : 3; }

}  // namespace zephrel
