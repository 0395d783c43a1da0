// The writers that make fragments, and those that store stencil values.
#include "pixel/writers.h"

#include "base/unaligned.h"
#include "pixel/stages.h"
#include "swrast/depth_format.h"
#include "swrast/fragment.h"

namespace zephrel {
namespace {

// Turns each row of a pixel rectangle into fragments, or stores it as stencil values. A writer
// chosen by general_writer or direct_writer is called with one row at a time and a PixelWriting
// that holds the destination, the raster depth and the shading. The drawing writers share
// draw_row, which starts from the raster position's depth and colour, lets the writer replace one
// of them for each pixel, and passes the fragment to draw_fragment, by way of texture and then fog
// when either is on. The byte writers read tables that direct_writer puts into the PixelWriting,
// so it has to run before them.
void pixel_fragment_textured(GLContext* gc, const RasterShading& shading, Fragment fragment) {
  fragment.color = shading.fogged(shading.textured(gc, fragment.color));
  draw_fragment(gc, fragment);
}

// `fill(i, fragment)` sets what the row's pixel i decides; the rest is the raster position's.
template <class Fill>
void draw_row(GLContext* gc, const PixelWriting& writing, int y, Fill fill) {
  Fragment fragment{writing.dst_x, y, writing.raster_z, gc->buffers.draw->from_vertex(gc->raster_pos.vertex.color)};
  const bool shaded = writing.shading.active();
  // The source index rises while x follows the sign of the zoom: with dst_x 10, x_sign -1 and
  // three pixels, pixels 0, 1 and 2 land at x 10, 9 and 8.
  for (int i = 0, count = writing.dst_width, step = writing.x_sign; i < count; ++i, fragment.x += step) {
    fill(i, fragment);
    // The shading works on a copy of the fragment. A depth row never resets the colour, so without
    // the copy each pixel would be fogged on top of the one before.
    shaded ? pixel_fragment_textured(gc, writing.shading, fragment) : draw_fragment(gc, fragment);
  }
}

void span_draw_rgba(GLContext* gc, const PixelWriting& writing, const void* row, int y) {
  draw_row(gc, writing, y, [=](int i, Fragment& fragment) { fragment.color = load_unaligned<Color>(row, i); });
}

void span_draw_depth(GLContext* gc, const PixelWriting& writing, const void* row, int y) {
  draw_row(gc, writing, y, [=](int i, Fragment& fragment) {
    fragment.z = fragment_depth(&gc->buffers.depth, load_unaligned<float>(row, i));
  });
}

// For a 16-bit depth buffer, which keeps a value's top bits. By way of a float, half of all shorts would lose a step.
template <class T>
void span_draw_depth_words(GLContext* gc, const PixelWriting& writing, const void* row, int y) {
  // Moves the value's highest bit to bit 31. A short is shifted by 16, so 0x8000 becomes
  // 0x80000000; a 32-bit value is shifted by 0.
  constexpr int to_top = 8 * (sizeof(uint32_t) - sizeof(T));
  draw_row(gc, writing, y,
           [=](int i, Fragment& fragment) { fragment.z = uint32_t{load_unaligned<T>(row, i)} << to_top; });
}

constexpr PixelWriterFn span_draw_depth_uint = span_draw_depth_words<uint32_t>;
constexpr PixelWriterFn span_draw_depth_ushort = span_draw_depth_words<uint16_t>;

// One byte is an index.
template <int Bytes>
void span_draw_ubytes(GLContext* gc, const PixelWriting& writing, const void* row, int y) {
  const ByteTables& tables = *writing.current_tables;
  draw_row(gc, writing, y, [&](int i, Fragment& fragment) {
    const uint8_t* pixel = static_cast<const uint8_t*>(row) + i * Bytes;
    if constexpr (Bytes == 1) {
      fragment.color = tables[pixel[0]];
    } else {
      // Each channel has its own column in the tables. RGB has no fourth byte and looks up alpha
      // as 255, so whatever the table does to full alpha still applies.
      fragment.color = {tables[pixel[0]].r, tables[pixel[1]].g, tables[pixel[2]].b,
                        tables[Bytes == 4 ? pixel[3] : 255].a};
    }
  });
}

constexpr PixelWriterFn span_draw_index_ubyte = span_draw_ubytes<1>;
constexpr PixelWriterFn span_draw_rgb_ubyte = span_draw_ubytes<3>;
constexpr PixelWriterFn span_draw_rgba_ubyte = span_draw_ubytes<4>;

template <class T>
void store_stencil_row(GLContext* gc, const PixelWriting& writing, const void* row, int y) {
  for (int i = 0; i < writing.dst_width; ++i) {
    // Stencil values bypass draw_fragment, so neither the shading nor raster_z has a part in them.
    stencil_store(gc, writing.dst_x + i * writing.x_sign, y, load_unaligned<T>(row, i));
  }
}

constexpr PixelWriterFn span_draw_stencil = store_stencil_row<uint32_t>;
constexpr PixelWriterFn span_draw_stencil_ushort = store_stencil_row<uint16_t>;
constexpr PixelWriterFn span_draw_stencil_ubyte = store_stencil_row<uint8_t>;

}  // namespace

RasterShading::RasterShading(const GLContext* gc)
    : textured_(gc->raster_flags.has(Raster::texture)), fogged_(gc->raster_flags.has(Raster::fog)) {
  const RasterPosition& raster = gc->raster_pos;
  if (textured_) {
    Vec4 texcoord = raster.vertex.texcoord;
    float perspective = 1;
    divide_by_q(texcoord, perspective);
    texcoord_ = {texcoord.x, texcoord.y};
  }
  // Without fog the factor stays 1 and the share stays zero, so fogged returns its colour
  // unchanged. pixel_fragment_textured relies on this when only texture is on.
  if (!fogged_) return;
  fog_factor_ = fog_factor(gc, raster.distance);
  // Fogging a zero colour leaves just the fog's own contribution, which fogged then adds to each
  // scaled colour.
  fog_share_ = fog_color(gc, {}, raster.distance);
}

Color RasterShading::textured(GLContext* gc, Color color) const {
  if (textured_) gc->texture.procs.fragment(gc, &color, texcoord_.x, texcoord_.y, 1);
  return color;
}

Color RasterShading::fogged(const Color& color) const {
  return color * Color{fog_factor_, fog_factor_, fog_factor_, 1} + fog_share_;
}

PixelWriterFn general_writer(GLenum format) {
  if (format == GL_STENCIL_INDEX) return span_draw_stencil;
  return format == GL_DEPTH_COMPONENT ? span_draw_depth : span_draw_rgba;
}

PixelWriterFn direct_writer(GLContext* gc, const PixelImageLayout& source, PixelWriting* writing) {
  const PixelTransferState& transfer = gc->pixel.transfer;
  const bool bytes = source.type == GL_UNSIGNED_BYTE;
  switch (source.format) {
    case GL_STENCIL_INDEX:
      if (transfer.index_transfer_active()) return nullptr;
      return bytes ? span_draw_stencil_ubyte : source.type == GL_UNSIGNED_SHORT ? span_draw_stencil_ushort : nullptr;
    case GL_DEPTH_COMPONENT:
      // The word writers shift integers into place, which does not suit a buffer that keeps
      // floating-point patterns.
      if (transfer.depth_transfer_active() || holds_floats(gc->buffers.depth)) return nullptr;
      if (source.type == GL_UNSIGNED_SHORT) return span_draw_depth_ushort;
      return source.type == GL_UNSIGNED_INT ? span_draw_depth_uint : nullptr;
    case GL_COLOR_INDEX:
      if (!bytes) return nullptr;
      writing->current_tables = &index_byte_tables(gc);
      return span_draw_index_ubyte;
    case GL_RGB:
    case GL_RGBA:
      if (!bytes) return nullptr;
      writing->current_tables = &color_byte_tables(gc);
      return source.format == GL_RGB ? span_draw_rgb_ubyte : span_draw_rgba_ubyte;
    default: return nullptr;
  }
}

}  // namespace zephrel
