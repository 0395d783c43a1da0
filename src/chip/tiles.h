// How colour and depth buffers lie in video memory: in tiles for the chip, in long rows for the processor.
#pragma once

#include <cstdint>

#include "base/field.h"

namespace zephrel {

inline constexpr int tile_row_bytes = 128, tile_rows = 16, tile_bytes = tile_row_bytes * tile_rows;
inline constexpr int aperture_pitch = 8192;

struct TilePosition {
  uint32_t tile;
  int byte, row;  // inside the tile
};

// Of a byte that lies at this offset from the start of a buffer, as the processor sees it.
constexpr TilePosition tile_position(uint32_t linear_offset, uint32_t tile_columns) {
  const int row = linear_offset / aperture_pitch, byte = linear_offset % aperture_pitch;
  return {row / tile_rows * tile_columns + byte / tile_row_bytes, byte % tile_row_bytes, row % tile_rows};
}

// An entry of the kernel driver's surface table.
struct SurfaceWord {
  static constexpr Field offset{0, 24}, tile_columns{24, 6}, is_32_bit{30, 1}, tiled{31, 1};
};

constexpr uint32_t make_surface_word(uint32_t offset, uint32_t tile_columns, int element_size) {
  return SurfaceWord::tiled(1) | SurfaceWord::is_32_bit(element_size != 2) | SurfaceWord::tile_columns(tile_columns) |
         SurfaceWord::offset(offset);
}

}  // namespace zephrel
