// Pixel rectangles on their way into the frame buffer, from memory or from another part of it.
#include "base/math.h"
#include "chip/drawing_lock.h"
#include "pixel/rectangles.h"
#include "pixel/row_order.h"
#include "pixel/writers.h"
#include "swrast/fragment.h"
#include "texture/texture.h"

namespace zephrel {
namespace {

Rect writable_rect(GLContext* gc, GLenum format) {
  const bool stencil = format == GL_STENCIL_INDEX;
  return flip_rows(gc, stencil ? intersect(gc->window.clip_rect, gc->buffers.stencil.accessible) : confine_drawing(gc));
}

// An image that begins on the centres of a row of pixels begins above it, as a polygon does. One that shrinks is not
// raised, so that of two source rows which meet at a centre it shows the upper.
float image_bottom(const GLContext* gc) {
  return raster_origin(gc).y + (math::abs(gc->pixel.transfer.zoom_y) >= 1 ? subpixel_step : 0);
}

// The clipped and zoomed place of an image at the raster position. No drawable is wider than a row buffer.
struct Destination {
  GLContext* gc;
  ZoomAxis columns, rows;
  PixelWriting writing;

  // The intervals say which of the source's pixels there are.
  Destination(GLContext* gc, const Rect& bounds, const Interval& source_columns, const Interval& source_rows)
      : gc(gc),
        columns(raster_origin(gc).x, gc->pixel.transfer.zoom_x, source_columns, {bounds.x0, bounds.x1}),
        rows(image_bottom(gc), gc->pixel.transfer.zoom_y, source_rows, {bounds.y0, bounds.y1}),
        writing{columns.position(0), columns.sign(), std::min(columns.count(), max_row_pixels),
                fragment_depth(&gc->buffers.depth, gc->raster_pos.vertex.window.z), RasterShading{gc}} {
    if (columns.zoomed()) columns.build_columns(gc->pixel.scratch->zoom_columns.data(), writing.dst_width);
    // Until the lock was taken, another context could change the texture.
    pick_texture_procs(gc);
  }

  bool empty() const { return columns.count() == 0 || rows.count() == 0; }

  void write(PixelWriterFn writer, const Band& band, const void* row) const {
    for (int y = band.rows.first; y < band.rows.end; ++y) writer(gc, writing, row, window_row(gc, y));
  }
};

Destination pixel_clip_draw_rect(GLContext* gc, int width, int height, GLenum format) {
  return {gc, writable_rect(gc, format), {0, width}, {0, height}};
}

// Source pixels that cannot be read draw nothing, and the others keep their places.
Destination pixel_clip_copy_rects(GLContext* gc, int x, int y, int width, int height, GLenum format) {
  const Rect readable = readable_rect(gc, format);
  return {gc, writable_rect(gc, format), visible_part(x, width, {readable.x0, readable.x1}),
          visible_part(y, height, {readable.y0, readable.y1})};
}

// The record's rows begin at the first source column that shows.
PixelTransferRecord pixel_setup_draw(const Destination& destination, const PixelImageLayout& image) {
  PixelTransferRecord record{};
  record.row_pixels = destination.writing.dst_width;
  record.source = image;
  record.source.modes.skip_pixels += destination.columns.first_source();
  pixel_layout_src(&record);
  return record;
}

PixelTransferRecord pixel_setup_copy(const Destination& destination, int x, GLenum format) {
  PixelTransferRecord record{};
  record.row_pixels = destination.writing.dst_width;
  record.source.format = format;
  record.read_x = x + destination.columns.first_source();
  return record;
}

// Chooses the stages, and returns the writer that follows them.
PixelWriterFn select_draw_path(GLContext* gc, PixelTransferRecord* record, Destination& destination) {
  const PixelPathRequest request{.operation = PixelOperation::draw, .gather = destination.columns.zoomed()};
  PixelWriterFn writer = direct_16_writer(gc, record->source);
  if (!writer) writer = direct_writer(gc, record->source, &destination.writing);
  if (writer) {
    select_fetching(record, request);
    return writer;
  }
  pixel_span_select(gc, record, request);
  return general_writer(record->source.format);
}

}  // namespace

void draw_pixels_driver(GLContext* gc, int width, int height, GLenum format, GLenum type, const void* pixels,
                        const PixelStoreModes& modes) {
  const FrameBufferAccess access{gc, kinds_for(format), AccessTarget::draw_buffer};
  if (!access) return;
  Destination destination = pixel_clip_draw_rect(gc, width, height, format);
  if (destination.empty() || destination.columns.first_source() > INT32_MAX - modes.skip_pixels) return;

  PixelTransferRecord record = pixel_setup_draw(destination, image_layout(width, format, type, pixels, modes));
  const PixelWriterFn writer = select_draw_path(gc, &record, destination);

  for (int i = 0; i < destination.rows.band_count(); ++i) {
    const Band band = destination.rows.band(i);
    destination.write(writer, band, run_stages(gc, &record, record.source.row(band.source)));
  }
}

// Each row is read whole before any of it is written, so only the order of the rows needs care.
void copy_pixels_driver(GLContext* gc, int x, int y, int width, int height, GLenum format) {
  const FrameBufferAccess access{gc, kinds_for(format), AccessTarget::both};
  if (!access) return;
  const Destination destination = pixel_clip_copy_rects(gc, x, y, width, height, format);
  if (destination.empty()) return;

  PixelTransferRecord record = pixel_setup_copy(destination, x, format);
  pixel_span_select(gc, &record, {.operation = PixelOperation::copy, .gather = destination.columns.zoomed()});
  const PixelWriterFn writer = general_writer(format);

  const auto read = [&](const Band& band, void* into) {
    record.read_y = y + band.source;
    return run_stages(gc, &record, nullptr, into);
  };
  copy_pixels_ordered(destination.rows, y, [&](const Band& band, const Band* partner) {
    const void* held = partner ? read(*partner, gc->pixel.scratch->held_row.data()) : nullptr;
    destination.write(writer, band, read(band, nullptr));
    if (partner) destination.write(writer, *partner, held);
  });
}

}  // namespace zephrel
