// One mipmap level, and the movement of texels into and out of its copy in system memory.
#pragma once

#include "texture/formats.h"

namespace zephrel {

struct GLContext;

inline Texel fetch_nothing(const TextureLevel&, const FetchState&, int, int) { return {}; }

// A level without a border is kept exactly as it lies in video memory. The chip knows no borders, so a level with
// one is kept as plain rows and drawn in software.
struct TextureLevel {
  int width = 0, height = 0;  // without the border; 0 while the level is empty
  int border = 0;
  int log2_width = 0, log2_height = 0;
  float width_f = 0, height_f = 0;

  GLenum requested_format = 1;
  GLenum stored_format = 0;
  FormatChoice format{};
  TexelFetchFn fetch = fetch_nothing;

  TiledTextureLayout layout{};
  uint8_t* system_copy = nullptr;    // without a border
  uint8_t* software_data = nullptr;  // with one
  void* allocation = nullptr;        // of either

  uint32_t video_offset = 0;  // in the texture's video memory

  bool empty() const { return width == 0; }
  int full_width() const { return width + 2 * border; }
  int full_height() const { return height + 2 * border; }
  size_t software_stride() const { return size_t(full_width()) * format.storage->bytes; }
};

// Leaves it empty.
void tex_free_level(GLContext* gc, TextureLevel& level);

// Writes a region into the system copy, and into every repetition of a level that is smaller than its footprint.
void tex_store_level(const TextureLevel& level, const TextureFormatRow& row, const TexelRegion& region);

// Copies a region, whose coordinates count from the border's corner, into the software data.
void tex_store_bordered(const TextureLevel& level, const TexelRegion& region);

// Copies the blocks of a rectangle of a compressed level out, row by row.
void tex_read_blocks(const TextureLevel& level, const Rect& rect, uint8_t* blocks);

// Converts columns x to end of the first row of a stripe; returns the next source texel. Texels lie in columns four
// wide, so the address steps by one texel and jumps at the end of each column.
template <uint32_t Bits>
const uint8_t* convert_stripe_row(TexelConverterFn convert, const uint8_t* source, uint8_t* stripe, uint32_t x,
                                  uint32_t end) {
  using T = Tile<Bits>;
  if constexpr (Bits == 4) {
    for (; x < end; x += block_side) source = convert(source, stripe + T::offset_in_stripe(x, 0));
  } else {
    constexpr uint32_t texel_bytes = Bits / 8, column_width = 4;
    constexpr uint32_t to_next_column = T::offset_in_stripe(column_width, 0) - column_width * texel_bytes;
    uint8_t* out = stripe + T::offset_in_stripe(x, 0);
    while (x < end) {
      const uint32_t column_end = std::min(end, (x | (column_width - 1)) + 1);
      for (; x < column_end; ++x, out += texel_bytes) source = convert(source, out);
      out += to_next_column;
    }
  }
  return source;
}

template <uint32_t Bits>
void tex_store_region(const TextureLevel& level, TexelConverterFn convert, const TexelRegion& region) {
  constexpr uint32_t step = Bits == 4 ? block_side : 1, tile_width = Tile<Bits>::width;
  const uint32_t left = region.rect.x0, right = region.rect.x1;
  const uint8_t* row = region.data;
  for (int y = region.rect.y0; y < region.rect.y1; y += step, row += region.row_stride) {
    const uint8_t* source = row;
    // Whatever the placement, a row stays in one stripe for the width of a tile.
    for (uint32_t tile = left - left % tile_width; tile < right; tile += tile_width) {
      uint8_t* stripe = level.system_copy + tex_tile_offset<Bits>(level.layout, tile, y);
      source = convert_stripe_row<Bits>(convert, source, stripe, std::max(left, tile) - tile,
                                        std::min(right - tile, tile_width));
    }
  }
}

constexpr StoreRegionFn tex_store_region_32 = tex_store_region<32>;
constexpr StoreRegionFn tex_store_region_16 = tex_store_region<16>;
constexpr StoreRegionFn tex_store_region_8 = tex_store_region<8>;
constexpr StoreRegionFn tex_store_level_blocks = tex_store_region<4>;

inline bool is_outside(const TextureLevel& level, int row, int column) {
  return unsigned(column) >= unsigned(level.width) || unsigned(row) >= unsigned(level.height);
}

template <uint32_t Bits>
[[gnu::flatten]] Texel tex_fetch_texel(const TextureLevel& level, const FetchState& state, int row, int column) {
  if (is_outside(level, row, column)) return state.border;
  const uint32_t x = column, y = row;
  const uint32_t index = Bits == 4 ? y % block_side * block_side + x % block_side : 0;
  return level.format.row->decode(level.system_copy + tex_tile_offset<Bits>(level.layout, x, y), index, state);
}

constexpr TexelFetchFn tex_fetch_texel_32 = tex_fetch_texel<32>;
constexpr TexelFetchFn tex_fetch_texel_16 = tex_fetch_texel<16>;
constexpr TexelFetchFn tex_fetch_texel_8 = tex_fetch_texel<8>;
constexpr TexelFetchFn tex_fetch_block_texel = tex_fetch_texel<4>;

}  // namespace zephrel
