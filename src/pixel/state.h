// The pixel state of a context.
#pragma once

#include <array>
#include <cstdint>

#include "base/vec.h"
#include "gl/api/types.h"

namespace zephrel {

struct PixelScratch;

struct PixelStoreModes {
  bool swap_bytes = false;
  bool lsb_first = false;
  int row_length = 0;
  int skip_rows = 0;
  int skip_pixels = 0;
  int alignment = 4;
};

// What GL_PIXEL_MODE_BIT saves.
struct PixelTransferState {
  Color scale{1, 1, 1, 1};
  Color bias{};
  float depth_scale = 1, depth_bias = 0;
  float zoom_x = 1, zoom_y = 1;
  int index_shift = 0, index_offset = 0;
  bool map_color = false, map_stencil = false;
  GLenum read_buffer = GL_FRONT;       // GL_FRONT or GL_BACK
  GLenum read_buffer_name = GL_FRONT;  // as the application named it

  constexpr bool color_transfer_active() const { return map_color || scale != Color{1, 1, 1, 1} || bias != Color{}; }
  constexpr bool depth_transfer_active() const { return depth_scale != 1 || depth_bias != 0; }
  constexpr bool index_transfer_active() const { return map_stencil || index_shift != 0 || index_offset != 0; }
  friend constexpr bool operator==(const PixelTransferState&, const PixelTransferState&) = default;
};

union PixelMapEntry {
  int32_t index;  // in GL_PIXEL_MAP_I_TO_I and GL_PIXEL_MAP_S_TO_S
  float value;    // in the others, from 0 to 1
};

struct PixelMap {
  int size = 1;
  PixelMapEntry* table = nullptr;  // null for the initial map, whose one entry is 0

  const PixelMapEntry* entries() const { return table ? table : &zero_entry; }

  static constexpr PixelMapEntry zero_entry{};
};

struct PixelState {
  PixelTransferState transfer;
  PixelStoreModes pack, unpack;
  std::array<PixelMap, 10> maps;  // in the order of their tokens
  PixelScratch* scratch = nullptr;

  const PixelMap& map(GLenum name) const { return maps[name - GL_PIXEL_MAP_I_TO_I]; }
};

}  // namespace zephrel
