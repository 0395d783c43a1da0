// From the frame buffer to memory: the readers, and the clipping of what they read.
#include "base/unaligned.h"
#include "chip/drawing_lock.h"
#include "pixel/rectangles.h"
#include "pixel/stages.h"
#include "pixel/zoom.h"
#include "swrast/fragment.h"

namespace zephrel {
namespace {

Color color_at(const GLContext* gc, int x, int y) { return gc->buffers.read->fetch(gc->buffers.read, x, y); }
uint32_t depth_word_at(const GLContext* gc, int x, int y) { return gc->buffers.depth.fetch(&gc->buffers.depth, x, y); }
float depth_at(const GLContext* gc, int x, int y) { return window_depth(&gc->buffers.depth, depth_word_at(gc, x, y)); }
int32_t stencil_at(const GLContext* gc, int x, int y) { return stencil_fetch(gc, x, y); }

// A 16-bit word w, at the top of the stored one, stands for w / 65535; as an unsigned int that is w * 65537.
uint32_t depth_uint_at(const GLContext* gc, int x, int y) {
  const uint32_t top = depth_word_at(gc, x, y) & 0xFFFF0000;
  return top | top >> 16;
}

template <auto Fetch, bool Gather>
void span_read(GLContext* gc, PixelTransferRecord* record, const void*, void* out) {
  const int* columns = gc->pixel.scratch->zoom_columns.data();
  const int x = record->read_x, y = window_row(gc, record->read_y);
  for (int i = 0, count = record->row_pixels; i < count; ++i) {
    store_unaligned(out, i, Fetch(gc, x + (Gather ? columns[i] : i), y));
  }
}

void span_read_rgba(GLContext* gc, PixelTransferRecord* record, const void*, void* out) {
  fetch_span(gc->buffers.read, record->read_x, window_row(gc, record->read_y), static_cast<Color*>(out),
             record->row_pixels);
}

constexpr PixelStageFn span_read_rgba_runs = span_read<color_at, true>;
constexpr PixelStageFn span_read_depth = span_read<depth_at, false>;
constexpr PixelStageFn span_read_depth_runs = span_read<depth_at, true>;
constexpr PixelStageFn span_read_stencil = span_read<stencil_at, false>;
constexpr PixelStageFn span_read_stencil_runs = span_read<stencil_at, true>;

Rect window_rect(const GLContext* gc) { return {0, 0, gc->window.width, gc->window.height}; }

// What is cut from the left and the bottom becomes the destination's skips, so the rest keeps its place there.
bool clip_read(PixelTransferRecord* record, const Rect& bounds) {
  const Interval columns = visible_part(record->read_x, record->width, {bounds.x0, bounds.x1});
  const Interval rows = visible_part(record->read_y, record->height, {bounds.y0, bounds.y1});
  PixelStoreModes& modes = record->destination.modes;
  if (columns.empty() || rows.empty()) return false;
  // No image reaches so far.
  if (columns.first > INT32_MAX - modes.skip_pixels || rows.first > INT32_MAX - modes.skip_rows) return false;

  modes.skip_pixels += columns.first;
  modes.skip_rows += rows.first;
  record->read_x += columns.first;
  record->read_y += rows.first;
  record->width = columns.size();
  record->height = rows.size();
  pixel_layout_dst(record);
  return true;
}

PixelTransferRecord pixel_setup_read(GLContext* gc, int x, int y, int width, int height, GLenum format) {
  PixelTransferRecord record{};
  pixel_setup_read_rect(gc, &record, x, y, width, height);
  if (kinds_for(format).any()) record.source.format = format;
  return record;
}

void read_rows(GLContext* gc, PixelTransferRecord* record, PixelOperation operation) {
  const GLenum format = record->source.format;
  const FrameBufferAccess access{gc, kinds_for(format), AccessTarget::read_buffer};
  // Only now is it known which part of the window lies on the screen.
  if (!access || !clip_read(record, readable_rect(gc, format))) return;
  record->stage_count = 0;
  pixel_span_select(gc, record, {operation});
  convert_rows(gc, record, false);
}

}  // namespace

PixelStageFn reader_stage(GLenum format, bool gather) {
  if (format == GL_DEPTH_COMPONENT) return gather ? span_read_depth_runs : span_read_depth;
  if (format == GL_STENCIL_INDEX) return gather ? span_read_stencil_runs : span_read_stencil;
  return gather ? span_read_rgba_runs : span_read_rgba;
}

void span_read_depth_uint(GLContext* gc, PixelTransferRecord* record, const void* in, void* out) {
  span_read<depth_uint_at, false>(gc, record, in, out);
}

// A window owns the pixels that a colour buffer of it holds: a back buffer all of them, the front buffer those on the
// screen. Its depth and stencil buffers may hold more, which no drawing reaches.
Rect readable_rect(const GLContext* gc, GLenum format) {
  const SoftwareBuffers& buffers = gc->buffers;
  const BufferObject* buffer = buffers.read;
  if (format == GL_DEPTH_COMPONENT) buffer = &buffers.depth;
  if (format == GL_STENCIL_INDEX) buffer = &buffers.stencil;
  const Rect& owned = gc->visual.double_buffered ? buffers.back.accessible : buffers.front.accessible;
  return flip_rows(gc, intersect(intersect(buffer->accessible, owned), window_rect(gc)));
}

void pixel_setup_read_rect(GLContext* gc, PixelTransferRecord* record, int x, int y, int width, int height) {
  validate_if_needed(gc);
  record->source.format = GL_RGBA;
  record->read_x = x;
  record->read_y = y;
  record->width = width;
  record->height = height;
}

bool pixel_clip_read_rect(GLContext* gc, PixelTransferRecord* record) { return clip_read(record, window_rect(gc)); }

void pixel_read_to_memory(GLContext* gc, PixelTransferRecord* record) {
  read_rows(gc, record, PixelOperation::read_to_memory);
}

void read_pixels_driver(GLContext* gc, int x, int y, int width, int height, GLenum format, GLenum type, void* pixels) {
  PixelTransferRecord record = pixel_setup_read(gc, x, y, width, height, format);
  load_pack_state(&record, format, type, pixels, gc->pixel.pack);
  if (pixel_clip_read_rect(gc, &record)) read_rows(gc, &record, PixelOperation::read);
}

}  // namespace zephrel
