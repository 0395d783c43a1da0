// The span pipeline: every pixel operation takes its image, a row at a time, through a list of stages.
//
// Between the stages a row holds floats from 0 to 1 (one for each component, or a depth), 32-bit indices, or RGBA
// floats in the record's units. The first stage may read and the last may write client memory, at any address, so
// no stage assumes alignment.
#pragma once

#include <array>
#include <cstdint>

#include "gl/limits.h"
#include "pixel/image.h"

namespace zephrel {

// Room for a bordered texture's row, and a whole number of bytes of a bitmap.
inline constexpr int max_row_pixels = limits::texture_size + 8;

// For each value of a byte, its red, green, blue and alpha in the colour buffer's units.
using ByteTables = std::array<Color, 256>;

struct PixelLookupTables {
  ByteTables transfer_tables, index_tables;
  bool transfer_tables_valid, index_tables_valid;

  // What they were built from, beside the maps. The units change with the display mode.
  PixelTransferState transfer;
  Color units;

  void invalidate() { transfer_tables_valid = index_tables_valid = false; }
};

// A context's working memory, so that no operation allocates.
struct PixelScratch {
  using Row = std::array<Color, max_row_pixels>;

  std::array<Row, 2> rows;  // the stages alternate between these
  Row held_row;             // waits while an overlapping copy reads another
  // For each destination pixel of a zoomed row, which source pixel it shows.
  std::array<int, max_row_pixels> zoom_columns;
  PixelLookupTables lookup;
};

enum class PixelOperation { draw, read, copy, read_to_memory, convert };

struct PixelPathRequest {
  PixelOperation operation;
  bool apply_transfer = true;
  bool gather = false;  // the row is zoomed: it is made of the source pixels in zoom_columns
};

// Appends the stages that lead from the source to the destination's memory, or to the row that a writer takes.
void pixel_span_select(const GLContext* gc, PixelTransferRecord* record, const PixelPathRequest& request);

// Appends only those that bring the source's pixels, still in their own type, into the destination's order.
void select_fetching(PixelTransferRecord* record, const PixelPathRequest& request);

inline void add_stage(PixelTransferRecord* record, PixelStageFn stage) {
  if (stage) record->stages[record->stage_count++] = stage;
}

// Takes one row through the stages and returns the result, which lies in `out` if that is given.
const void* run_stages(GLContext* gc, PixelTransferRecord* record, const void* in, void* out = nullptr);

// Fills the whole destination. With `from_memory` false the first stage finds its rows by itself.
void convert_rows(GLContext* gc, PixelTransferRecord* record, bool from_memory);

// The complete layout of an image whose rows, unless the modes say otherwise, have `width` pixels.
PixelImageLayout image_layout(int width, GLenum format, GLenum type, const void* data, const PixelStoreModes& modes);

// Copies components of 2 or 4 bytes into the other byte order.
void reverse_components(const void* in, void* out, size_t count, int size);

constexpr bool is_index_format(GLenum format) { return format == GL_COLOR_INDEX || format == GL_STENCIL_INDEX; }

// A packed type holds a whole pixel in one number.
constexpr bool is_packed_type(GLenum type) {
  return type <= type_texel4444 || (type >= GL_UNSIGNED_BYTE_3_3_2_EXT && type <= GL_UNSIGNED_INT_10_10_10_2_EXT);
}

}  // namespace zephrel
