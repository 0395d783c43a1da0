// The stage library, as the selection sees it. A null stage means that there is nothing to do.
#pragma once

#include <type_traits>

#include "pixel/span.h"

namespace zephrel {

// Between a client type and floats or indices.
struct TypeStages {
  GLenum type;
  PixelStageFn unpack, pack;
  PixelStageFn unpack_raw = nullptr, pack_raw = nullptr;
};
const TypeStages& type_stages(GLenum type);

// Between the components of a colour format and RGBA.
struct FormatStages {
  GLenum format;
  PixelStageFn expand, transfer, compact;
};
const FormatStages& format_stages(GLenum format);

// What a zoomed row is made of: the source pixels in zoom_columns.
PixelStageFn gather_stage(const PixelImageLayout& source);

// The one stage from unsigned bytes to the given destination, where there is such a shortcut.
PixelStageFn byte_shortcut_stage(GLenum format, const PixelImageLayout& destination);
// Reads the frame buffer at (read_x, read_y).
PixelStageFn reader_stage(GLenum format, bool gather);

using PixelStage = std::remove_pointer_t<PixelStageFn>;
PixelStage span_copy_bytes, span_swap_source, span_swap_destination;
PixelStage span_unpack_bitmap_gathered, span_unpack_float_truncated, span_clamp_float;
PixelStage span_compact_luminance_sum, span_compact_luminance_sum_alpha;
PixelStage span_read_depth_uint;
PixelStage span_transfer_depth, span_transfer_stencil, span_transfer_index;

// The tables for unsigned bytes under the transfer state in force, built when they are first needed.
const ByteTables& color_byte_tables(GLContext* gc);
const ByteTables& index_byte_tables(GLContext* gc);

}  // namespace zephrel
