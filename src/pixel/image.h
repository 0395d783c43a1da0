// Images in memory: their layout, and their conversion for textures, colour tables and display lists.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "gl/api/types.h"
#include "pixel/state.h"

namespace zephrel {

struct GLContext;
struct PixelTransferRecord;

// A format of the driver's own: a red and an alpha component.
inline constexpr GLenum format_red_alpha = 1;

// Types of the driver's own: 16-bit texels, with blue in the lowest bits.
inline constexpr GLenum type_texel565 = 0, type_texel_x555 = 1, type_texel1555 = 2, type_texel4444 = 3;

// Rows exactly as long as their data: how display lists and the driver's own buffers hold images.
inline constexpr PixelStoreModes tight_store_modes{.alignment = 1};

struct PixelImageLayout {
  GLenum format;
  GLenum type;
  uint8_t* data;          // a source's is only read
  PixelStoreModes modes;  // the row length is never 0

  // From pixel_layout_src or pixel_layout_dst.
  uint8_t* start;  // the first pixel, after the skips
  size_t row_stride;
  int components;
  int component_size;
  int element_size;
  int bit_offset;

  bool swapped() const { return modes.swap_bytes && component_size > 1; }
  uint8_t* row(int y) const { return start + y * row_stride; }
};

// Converts one row. A reader ignores `in`.
using PixelStageFn = void (*)(GLContext* gc, PixelTransferRecord* record, const void* in, void* out);

// One pixel operation. Begins as all zeros.
struct PixelTransferRecord {
  PixelImageLayout source, destination;
  int width, height;
  int read_x, read_y;   // a frame-buffer source's first pixel, as the application counts: from the bottom left
  void* stage_context;  // for a stage of the caller's

  // The pixel path's own.
  std::array<PixelStageFn, 8> stages;
  int stage_count;
  int row_pixels;  // how many pixels a stage yields
  Color units;     // what 1.0 is in each channel of an RGBA row
};

int format_components(GLenum format, GLenum type);
int type_size(GLenum type);

// Describes one side of an operation whose width is set. A row length of 0 becomes that width.
void load_unpack_state(PixelTransferRecord* record, GLenum format, GLenum type, const void* data,
                       const PixelStoreModes& modes);
void load_pack_state(PixelTransferRecord* record, GLenum format, GLenum type, void* data, const PixelStoreModes& modes);

// Complete a side's layout; again after its skips have changed.
void pixel_layout_src(PixelTransferRecord* record);
void pixel_layout_dst(PixelTransferRecord* record);

// From memory to memory, for rows of any length, with the transfer state in force when `apply_transfer` is set.
// `first_stage`, when given, is called once for each row, in order, and yields it in the source's format and type;
// such a row has at most a bordered texture's width.
void pixel_convert_image(GLContext* gc, PixelTransferRecord* record, bool apply_transfer,
                         PixelStageFn first_stage = nullptr);

// From the read buffer to memory: set up the rectangle, set the destination, clip, read. Clipping moves the
// destination's skips and completes its layout; it returns whether anything is left. Setting up validates; reading
// takes and releases the frame buffer.
void pixel_setup_read_rect(GLContext* gc, PixelTransferRecord* record, int x, int y, int width, int height);
bool pixel_clip_read_rect(GLContext* gc, PixelTransferRecord* record);
void pixel_read_to_memory(GLContext* gc, PixelTransferRecord* record);

// Bytes of an image in tight_store_modes. Saturates, so that no allocation of such a size succeeds.
uint64_t image_size(int width, int height, GLenum format, GLenum type);
// Copies a client image from the unpack modes into tight_store_modes.
void unpack_image_row(GLContext* gc, int width, int height, GLenum format, GLenum type, const void* data, void* out);

}  // namespace zephrel
