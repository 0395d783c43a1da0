// The pixel state of a context.
#pragma once

#include <array>
#include <cstdint>

#include "base/vec.h"
#include "gl/api/types.h"

namespace zephrel {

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
};

struct PixelMap {
  int size;
  void* table;  // int32_t in the two index maps, floats in the others
};

struct PixelState {
  PixelTransferState transfer;
  PixelStoreModes pack, unpack;
  std::array<PixelMap, 10> maps;  // in the order of their tokens
};

}  // namespace zephrel
