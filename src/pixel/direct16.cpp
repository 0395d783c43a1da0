// Byte images that go straight into a 16-bit colour buffer.
#include "base/math.h"
#include "gl/context.h"
#include "pixel/writers.h"
#include "swrast/dither.h"
#include "swrast/pixel_packer.h"

namespace zephrel {
namespace {

// Where each channel lies in a source pixel.
struct ByteOrder {
  // Bytes per source pixel. A size of 4 also tells draw_bytes_to_16 that there is an alpha to
  // test.
  int size;
  // Byte indices within the pixel. The a of rgb is only a filler, as alpha is read only when the
  // size is 4.
  int r, g, b, a;
};

constexpr ByteOrder rgb{3, 0, 1, 2, 0}, rgba{4, 0, 1, 2, 3}, abgr{4, 3, 2, 1, 0}, bgra{4, 2, 1, 0, 3};

// From the dither matrix's sixteenths to the range of a byte.
constexpr uint32_t dither_scale = 17;

// An image with alpha is drawn under the alpha test.
template <const ByteOrder& Order, bool Dither>
void draw_bytes_to_16(GLContext* gc, const PixelWriting& writing, const void* row, int y) {
  const ColorSurface& surface = *gc->buffers.draw;
  const ChannelShifts shift = surface.shift;
  const int red_bits = gc->visual.red_bits, green_bits = gc->visual.green_bits, blue_bits = gc->visual.blue_bits;
  // Rows and columns of the matrix follow window coordinates, so the pattern does not shift with
  // the image's position.
  const auto& thresholds = dither_matrix[y & 3];
  const uint8_t* pixel = static_cast<const uint8_t*>(row);
  uint16_t* first = reinterpret_cast<uint16_t*>(surface.address(writing.dst_x, y));

  // The source always advances, while offset runs left from dst_x when x_sign is negative.
  for (int i = 0, offset = 0; i < writing.dst_width; ++i, offset += writing.x_sign, pixel += Order.size) {
    // A zero entry for this alpha rejects the pixel and leaves the buffer as it was.
    if (Order.size == 4 && !gc->sw.alpha_table[pixel[Order.a]]) continue;
    const uint32_t threshold = thresholds[(writing.dst_x + offset) & 3] * dither_scale;
    const auto reduce = [&](uint32_t byte, int bits) {
      // The shift and subtraction multiply by 2^bits - 1. For 128 in five bits that is 3968, which
      // gives 15 with thresholds below 128 and 16 from there on. Even 255 with a threshold of 255
      // gives 8160 >> 8 = 31, so no channel spills into its neighbour.
      return Dither ? ((byte << bits) - byte + threshold) >> 8 : byte >> (8 - bits);
    };
    first[offset] = static_cast<uint16_t>(reduce(pixel[Order.r], red_bits) << shift.r |
                                          reduce(pixel[Order.g], green_bits) << shift.g |
                                          reduce(pixel[Order.b], blue_bits) << shift.b);
  }
}

// Rounds as the store of a fragment does: the pixels are those of the general writers, at a third of the cost.
template <const ByteOrder& Order>
void draw_pixels_rgba_to_16(GLContext* gc, const PixelWriting& writing, const void* row, int y) {
  const ColorSurface& surface = *gc->buffers.draw;
  const PixelPacker<> packer{surface};
  const Color max = surface.max;
  // With dithering off the four offsets are zero, so the loop needs no separate case.
  const std::array<float, 4> offsets =
      gc->raster_flags.has(Raster::dither) ? dither_offsets[y & 3] : std::array<float, 4>{};
  const uint8_t* pixel = static_cast<const uint8_t*>(row);
  uint16_t* out = reinterpret_cast<uint16_t*>(surface.address(writing.dst_x, y));

  // The loop ends on equality, which serves both directions: from 10 with step -1 and width 3, end
  // is 7 and columns 10, 9 and 8 are written.
  const int step = writing.x_sign, end = writing.dst_x + step * writing.dst_width;
  for (int x = writing.dst_x; x != end; x += step, out += step, pixel += Order.size) {
    // Alpha can be 0 because this writer is chosen only with the alpha test and blending off.
    const Color color{to_unit(pixel[Order.r]), to_unit(pixel[Order.g]), to_unit(pixel[Order.b]), 0};
    *out = static_cast<uint16_t>(packer.rounded(color * max, offsets[x & 3]));
  }
}

constexpr PixelWriterFn draw_pixels_rgb_to_16 = draw_bytes_to_16<rgb, false>;
constexpr PixelWriterFn draw_pixels_rgb_to_16_dither = draw_bytes_to_16<rgb, true>;
template <const ByteOrder& Order>
constexpr PixelWriterFn draw_pixels_rgba_to_16_alpha_test = draw_bytes_to_16<Order, false>;

// Null means that no direct writer fits, and select_draw_path goes on to its other writers.
PixelWriterFn rgb_writer(RasterFlags flags) {
  if (flags.has(Raster::alpha_test)) return nullptr;
  return flags.has(Raster::dither) ? draw_pixels_rgb_to_16_dither : draw_pixels_rgb_to_16;
}

// Without the alpha test one writer handles dithering on or off. With it, only the undithered case
// has a direct writer.
template <const ByteOrder& Order>
PixelWriterFn rgba_writer(RasterFlags flags) {
  if (!flags.has(Raster::alpha_test)) return draw_pixels_rgba_to_16<Order>;
  return flags.has(Raster::dither) ? nullptr : draw_pixels_rgba_to_16_alpha_test<Order>;
}

// A zoom of -1 passes, since the writers step by x_sign and the bands order the rows.
bool leaves_image_alone(const PixelTransferState& transfer) {
  return math::abs(transfer.zoom_x) == 1 && math::abs(transfer.zoom_y) == 1 && !transfer.color_transfer_active() &&
         transfer.index_offset == 0 && transfer.index_shift == 0;
}

}  // namespace

// True when a pixel can be stored without reading or testing what is there. Alpha test, dithering
// and fog are left to the callers, which treat them differently: bitmaps fog their single colour
// beforehand, whereas direct_16_writer refuses fog.
bool replaces_16_bit_pixels(const GLContext* gc) {
  constexpr RasterFlags operations = Raster::depth_test | Raster::texture | Raster::polygon_stipple | Raster::logic_op |
                                     Raster::blend | Raster::color_mask | Raster::ownership;
  return gc->visual.color_bits == 16 && gc->raster_flags.none(operations) && !gc->buffers.draw_both &&
         gc->color_buffer.draw_buffer != GL_NONE;
}

PixelWriterFn direct_16_writer(const GLContext* gc, const PixelImageLayout& source) {
  const RasterFlags flags = gc->raster_flags;
  if (source.type != GL_UNSIGNED_BYTE || !replaces_16_bit_pixels(gc) || flags.has(Raster::fog)) return nullptr;
  if (!leaves_image_alone(gc->pixel.transfer)) return nullptr;

  // The flags were settled above except for alpha test and dithering, which the two helpers
  // decide.
  switch (source.format) {
    case GL_RGB: return rgb_writer(flags);
    case GL_RGBA: return rgba_writer<rgba>(flags);
    case GL_ABGR_EXT: return rgba_writer<abgr>(flags);
    case GL_BGRA_EXT: return rgba_writer<bgra>(flags);
    default: return nullptr;
  }
}

}  // namespace zephrel
