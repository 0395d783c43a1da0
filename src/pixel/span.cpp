// Choosing the stages of an operation, and running them.
#include "pixel/span.h"

#include <algorithm>

#include "gl/context.h"
#include "pixel/stages.h"
#include "swrast/depth_format.h"

namespace zephrel {
namespace {

// Formats that pass have an entry worth looking up in format_stages. Depths and indices have no
// components to expand or compact, so select_drawing and compaction_stage ask here first.
bool holds_colors(GLenum format) { return !is_index_format(format) && format != GL_DEPTH_COMPONENT; }

// The stage that applies the transfer state to a row of this format, if that changes anything.
PixelStageFn transfer_stage(const PixelTransferState& transfer, GLenum format) {
  switch (format) {
    // Colour indices get their stage even under the default transfer state. It stands in for an
    // expansion too, as select_conversion shows. The other formats get null when their part of the
    // state changes nothing.
    case GL_COLOR_INDEX: return span_transfer_index;
    case GL_STENCIL_INDEX: return transfer.index_transfer_active() ? span_transfer_stencil : nullptr;
    case GL_DEPTH_COMPONENT: return transfer.depth_transfer_active() ? span_transfer_depth : nullptr;
    default: return transfer.color_transfer_active() ? format_stages(format).transfer : nullptr;
  }
}

// Textures and colour tables keep their luminance as red.
bool same_components(GLenum a, GLenum b) {
  const auto stored = [](GLenum format) {
    return format == GL_LUMINANCE ? GL_RED : format == GL_LUMINANCE_ALPHA ? format_red_alpha : format;
  };
  // GL_LUMINANCE and GL_RED both map to GL_RED and compare equal, so a conversion between them
  // needs neither expansion nor compaction.
  return stored(a) == stored(b);
}

bool may_leave_unit_range(GLenum type) {
  // Signed types can unpack to less than 0, and floats to anything. The unsigned and packed types
  // divide by their own maximum and stay between 0 and 1.
  return type == GL_BYTE || type == GL_SHORT || type == GL_INT || type == GL_FLOAT;
}

// Returns true when the path is complete. On false nothing has been appended, and
// select_conversion goes on with the long path.
bool select_byte_shortcut(PixelTransferRecord* record, bool format_change) {
  const PixelImageLayout& destination = record->destination;
  if (record->source.type != GL_UNSIGNED_BYTE || destination.swapped()) return false;
  // Bytes to bytes with the same components complete the path without a stage. If the list is
  // still empty then, pixel_convert_image adds span_copy_bytes.
  if (destination.type == GL_UNSIGNED_BYTE && !format_change) return true;
  const PixelStageFn stage = byte_shortcut_stage(record->source.format, destination);
  add_stage(record, stage);
  return stage != nullptr;
}

// From client memory to floats or indices.
void select_unpacking(PixelTransferRecord* record, const PixelPathRequest& request, bool transferred) {
  const PixelImageLayout& source = record->source;
  // This stage picks its bits through zoom_columns by itself, so it must not come after a gather
  // stage.
  if (request.gather && source.type == GL_BITMAP) return add_stage(record, span_unpack_bitmap_gathered);
  select_fetching(record, request);
  if (source.format == GL_STENCIL_INDEX && source.type == GL_FLOAT && !transferred) {
    // Without a transfer a float stencil value loses its fraction: 2.7 becomes 2. The raw unpacker
    // below rounds it to 3.
    add_stage(record, span_unpack_float_truncated);
  } else if (is_index_format(source.format)) {
    add_stage(record, type_stages(source.type).unpack_raw);
  } else {
    // For GL_FLOAT this stage is null and add_stage skips it. The next stage then reads the
    // client's floats directly.
    add_stage(record, type_stages(source.type).unpack);
    if (may_leave_unit_range(source.type) && !transferred) add_stage(record, span_clamp_float);
  }
}

PixelStageFn compaction_stage(GLenum format, PixelOperation operation) {
  // Only PixelOperation::read sums the components into luminance. The other operations,
  // read_to_memory among them, take the format's ordinary compaction.
  if (operation == PixelOperation::read && format == GL_LUMINANCE) return span_compact_luminance_sum;
  if (operation == PixelOperation::read && format == GL_LUMINANCE_ALPHA) return span_compact_luminance_sum_alpha;
  return holds_colors(format) ? format_stages(format).compact : nullptr;
}

// From floats or indices to client memory.
void select_packing(PixelTransferRecord* record) {
  const PixelImageLayout& destination = record->destination;
  const TypeStages& stages = type_stages(destination.type);
  add_stage(record, is_index_format(destination.format) ? stages.pack_raw : stages.pack);
  // The swap has to come last, since the packer writes its numbers in the machine's own order.
  if (destination.swapped()) add_stage(record, span_swap_destination);
}

void select_conversion(PixelTransferRecord* record, const PixelPathRequest& request, PixelStageFn transfer) {
  const GLenum from = record->source.format, to = record->destination.format;
  // A transfer counts as a change of format even from GL_RGB to GL_RGB: its stage takes the place
  // of the expansion, and the result has yet to be compacted.
  const bool format_change = transfer || !same_components(from, to);
  if (!transfer && select_byte_shortcut(record, format_change)) return;
  select_unpacking(record, request, transfer != nullptr);
  if (format_change) {
    add_stage(record, transfer ? transfer : from == GL_COLOR_INDEX ? span_transfer_index : format_stages(from).expand);
    add_stage(record, compaction_stage(to, request.operation));
  }
  select_packing(record);
}

void select_drawing(PixelTransferRecord* record, const PixelPathRequest& request, PixelStageFn transfer) {
  const GLenum format = record->source.format;
  select_unpacking(record, request, transfer != nullptr);
  // Depths and stencil indices without a transfer get no further stage and leave as they were
  // unpacked.
  add_stage(record, transfer ? transfer : holds_colors(format) ? format_stages(format).expand : nullptr);
}

void select_reading(const GLContext* gc, PixelTransferRecord* record, const PixelPathRequest& request,
                    PixelStageFn transfer) {
  const GLenum format = record->source.format;
  // An integer depth buffer read as GL_UNSIGNED_INT skips the floats, which hold only 24
  // significant bits. A transfer needs floats and so rules this path out.
  if (format == GL_DEPTH_COMPONENT && record->destination.type == GL_UNSIGNED_INT && !transfer &&
      !holds_floats(gc->buffers.depth)) {
    add_stage(record, span_read_depth_uint);
    return add_stage(record, record->destination.swapped() ? span_swap_destination : nullptr);
  }
  add_stage(record, reader_stage(format, request.gather));
  // The reader delivers colours in the record's units, but the transfer takes components from 0 to
  // 1. Compaction has to stand between them.
  if (transfer && format == GL_RGBA) add_stage(record, format_stages(GL_RGBA).compact);
  add_stage(record, transfer);
  // A copy ends with a row for a writer, not with client memory, so nothing is compacted or
  // packed.
  if (request.operation == PixelOperation::copy) return;
  add_stage(record, compaction_stage(record->destination.format, request.operation));
  select_packing(record);
}

// Where the part of a row lies that begins at pixel x, which is a multiple of 8.
uint8_t* row_part(const PixelImageLayout& layout, int x, int y) {
  // Eight bitmap pixels share a byte, so an x that is no multiple of 8 would lose its remainder
  // here. For x = 16 the part begins 2 bytes into the row.
  return layout.row(y) + (layout.type == GL_BITMAP ? x / 8 : size_t(x) * layout.element_size);
}

}  // namespace

void select_fetching(PixelTransferRecord* record, const PixelPathRequest& request) {
  // Gathering goes first because it finds its pixels in the client's row by zoom_columns. The swap
  // then runs over the gathered row.
  if (request.gather) add_stage(record, gather_stage(record->source));
  if (record->source.swapped()) add_stage(record, span_swap_source);
}

void pixel_span_select(const GLContext* gc, PixelTransferRecord* record, const PixelPathRequest& request) {
  const PixelStageFn transfer =
      request.apply_transfer ? transfer_stage(gc->pixel.transfer, record->source.format) : nullptr;
  // An image that never meets the colour buffer owes nothing to its precision.
  record->units = request.operation == PixelOperation::convert ? Color{1, 1, 1, 1} : gc->buffers.front.max;
  switch (request.operation) {
    case PixelOperation::convert: return select_conversion(record, request, transfer);
    case PixelOperation::draw: return select_drawing(record, request, transfer);
    default: return select_reading(gc, record, request, transfer);
  }
}

const void* run_stages(GLContext* gc, PixelTransferRecord* record, const void* in, void* out) {
  for (int i = 0; i < record->stage_count; ++i) {
    // The two scratch rows alternate so that no stage writes the row it reads. With three stages
    // and `out` given, the first writes rows[0], the second rows[1], and the third `out`. With no
    // stages `out` stays untouched and `in` is returned.
    void* to = out && i == record->stage_count - 1 ? out : gc->pixel.scratch->rows[i % 2].data();
    record->stages[i](gc, record, in, to);
    in = to;
  }
  return in;
}

void convert_rows(GLContext* gc, PixelTransferRecord* record, bool from_memory) {
  // The loop overwrites read_x and read_y for a first stage that finds its own pixels, so the
  // origin is kept here.
  const int left = record->read_x, bottom = record->read_y;
  for (int y = 0; y < record->height; ++y) {
    // The step is the row_pixels that the body has just set. Each part but the last has
    // max_row_pixels, a multiple of 8, as row_part requires for bitmaps.
    for (int x = 0; x < record->width; x += record->row_pixels) {
      record->row_pixels = std::min(record->width - x, max_row_pixels);
      record->read_x = left + x;
      record->read_y = bottom + y;
      const void* in = from_memory ? row_part(record->source, x, y) : nullptr;
      run_stages(gc, record, in, row_part(record->destination, x, y));
    }
  }
}

void pixel_convert_image(GLContext* gc, PixelTransferRecord* record, bool apply_transfer, PixelStageFn first_stage) {
  record->stage_count = 0;
  add_stage(record, first_stage);
  pixel_span_select(gc, record, {PixelOperation::convert, apply_transfer});
  // run_stages writes nothing to the destination when the list is empty, so equal layouts need a
  // stage that copies.
  if (record->stage_count == 0) add_stage(record, span_copy_bytes);
  convert_rows(gc, record, !first_stage);
}

}  // namespace zephrel
