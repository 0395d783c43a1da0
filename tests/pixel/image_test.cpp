// Conversions in memory, as textures, colour tables and display lists use them.
#include "pixel/image.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gl/context.h"
#include "pixel/span.h"

namespace zephrel {
namespace {

using Bytes = std::vector<uint8_t>;

class Images : public testing::Test {
 protected:
  Images() {
    gc->pixel = {};
    // Has to follow the reset above, which would clear the pointer again.
    gc->pixel.scratch = scratch.get();
    gc->visual.color_bits = 16;
    gc->buffers.front.max = {31, 63, 31, 255};
  }

  // Sends one row through the whole conversion, from client memory to client memory. Source and
  // destination are both described and laid out in the record before the conversion runs. In and
  // Out must match the element types that the GL types name, as nothing here checks them.
  template <class Out, class In>
  std::vector<Out> convert(const std::vector<In>& in, GLenum from_format, GLenum from_type, GLenum format,
                           GLenum type) {
    PixelTransferRecord record{};
    // Elements divided by components: 20000 bytes of BGRA make a row of 5000 pixels. A packed
    // texel is a single element.
    record.width = in.size() / format_components(from_format, from_type);
    record.height = 1;
    std::vector<Out> out(record.width * format_components(format, type));
    load_unpack_state(&record, from_format, from_type, in.data(), tight_store_modes);
    load_pack_state(&record, format, type, out.data(), tight_store_modes);
    pixel_layout_src(&record);
    pixel_layout_dst(&record);
    pixel_convert_image(gc.get(), &record, true);
    return out;
  }

  std::unique_ptr<GLContext> gc = std::make_unique<GLContext>();
  std::unique_ptr<PixelScratch> scratch = std::make_unique<PixelScratch>();
};

TEST_F(Images, BytesSurviveAChangeOfFormatInRowsOfAnyLength) {
  Bytes bgra, rgba, rgb, red_alpha;
  for (int i = 0; i < 5000; ++i) {
    // Red, green and blue wrap round at 256 at different rates, while alpha climbs slowly to 249,
    // so swapped channels or a shifted row would show.
    const uint8_t r = i, g = i / 3, b = i * 7, a = i / 20;
    bgra.insert(bgra.end(), {b, g, r, a});
    rgba.insert(rgba.end(), {r, g, b, a});
    rgb.insert(rgb.end(), {r, g, b});
    red_alpha.insert(red_alpha.end(), {r, a});
  }
  EXPECT_EQ(convert<uint8_t>(bgra, GL_BGRA_EXT, GL_UNSIGNED_BYTE, GL_RGBA, GL_UNSIGNED_BYTE), rgba);
  EXPECT_EQ(convert<uint8_t>(rgba, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGB, GL_UNSIGNED_BYTE), rgb);
  // Luminance is taken from red alone, not from a sum of the three colours.
  EXPECT_EQ(convert<uint8_t>(rgba, GL_RGBA, GL_UNSIGNED_BYTE, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE), red_alpha);
  EXPECT_EQ(convert<uint8_t>(red_alpha, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, format_red_alpha, GL_UNSIGNED_BYTE),
            red_alpha);
  // Intensity fills all four channels. The round brackets matter: this is four bytes of 9, not a 4
  // and a 9.
  EXPECT_EQ(convert<uint8_t>(Bytes{9}, GL_INTENSITY, GL_UNSIGNED_BYTE, GL_RGBA, GL_UNSIGNED_BYTE), Bytes(4, 9));
}

TEST_F(Images, TexelsTakeTheTopBitsOfBytesAndRoundFloats) {
  const struct {
    GLenum type, format, grey_format;
    // Bytes 255, 128, 15 become 31, 32, 1 in 5-6-5, by dropping low bits, which is 0xFC01. From
    // floats, 0.059 * 31 = 1.83 rounds to 2 there, while the two formats with five-bit green
    // expect the whole part: 0.502 * 31 = 15.56 gives 15.
    uint16_t from_bytes, from_grey, from_floats;
  } cases[] = {
      {type_texel565, GL_RGB, GL_LUMINANCE, 0xFC01, 0xFFFF, 0xFC02},
      {type_texel_x555, GL_RGB, GL_LUMINANCE, 0xFE01, 0xFFFF, 0xFDE1},
      {type_texel1555, GL_RGBA, GL_LUMINANCE_ALPHA, 0xFE01, 0xFFFF, 0x7DE1},
      {type_texel4444, GL_RGBA, GL_LUMINANCE_ALPHA, 0x8F80, 0x8FFF, 0x8F81},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const auto texel = [&](const auto& in, GLenum format, GLenum type) {
      return convert<uint16_t>(in, format, type, c.format, c.type)[0];
    };
    EXPECT_EQ(texel(Bytes{255, 128, 15, 128}, GL_RGBA, GL_UNSIGNED_BYTE), c.from_bytes);
    EXPECT_EQ(texel(Bytes{255, 128}, c.grey_format, GL_UNSIGNED_BYTE), c.from_grey);
    EXPECT_EQ(texel(std::vector<float>{1, 0.502f, 0.059f, 0.502f}, GL_RGBA, GL_FLOAT), c.from_floats);
    // The same colour as BGRA bytes must give the result of the floats, not that of the RGBA
    // bytes.
    EXPECT_EQ(texel(Bytes{15, 128, 255, 128}, GL_BGRA_EXT, GL_UNSIGNED_BYTE), c.from_floats);
    // Widening a texel to bytes and narrowing it again has to return the same texel.
    const Bytes back = convert<uint8_t>(std::vector{c.from_bytes}, c.format, c.type, GL_RGBA, GL_UNSIGNED_BYTE);
    EXPECT_EQ(texel(back, GL_RGBA, GL_UNSIGNED_BYTE), c.from_bytes);
  }
}

TEST_F(Images, IndicesStayIndicesUnderShiftOffsetAndMap) {
  const auto shifted = [&](int shift) {
    gc->pixel.transfer.index_shift = shift;
    return convert<uint32_t>(Bytes{3}, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, GL_COLOR_INDEX, GL_UNSIGNED_INT)[0];
  };
  gc->pixel.transfer.index_offset = 1;
  EXPECT_EQ(shifted(40), (3u << 8) + 1);
  EXPECT_EQ(shifted(20), (3u << 16) + 1);
  // An extreme negative shift leaves nothing of the index, just the offset.
  EXPECT_EQ(shifted(INT32_MIN), 1u);
  PixelMapEntry entries[] = {{10}, {11}, {12}, {13}};
  gc->pixel.maps[0] = {4, entries};
  gc->pixel.transfer.map_color = true;
  // Shifting 3 by one and adding one makes 7, past the end of the four entries; the answer must
  // still come from inside the map, here its last entry.
  EXPECT_EQ(shifted(1), 13u);
}

TEST_F(Images, ClientImagesPackTightly) {
  // Reads client memory under the current unpack state and returns the rows closely packed.
  const auto packed = [&](int width, int height, GLenum format, GLenum type, const Bytes& in) {
    Bytes out(image_size(width, height, format, type));
    unpack_image_row(gc.get(), width, height, format, type, in.data(), out.data());
    return out;
  };
  // Source rows start four bytes apart. Read from the low bit up, the first row is 111 01101 10010
  // 111; skipping three and taking ten leaves 0110110010, which is stored high bit first and
  // padded to two bytes.
  gc->pixel.unpack = {.lsb_first = true, .skip_pixels = 3};
  EXPECT_EQ(packed(10, 2, GL_COLOR_INDEX, GL_BITMAP, {0b10110111, 0b11101001, 0, 0, 0x00, 0xFF}),
            (Bytes{0b01101100, 0b10000000, 0b00000111, 0b11000000}));
  // Three texels of two bytes make rows of 6, rounded up to 8. One row and one pixel skipped lead
  // to offset 10, and the next row to 18; each pair of bytes is then swapped.
  gc->pixel.unpack = {.swap_bytes = true, .row_length = 3, .skip_rows = 1, .skip_pixels = 1};
  EXPECT_EQ(packed(1, 2, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4_EXT,
                   {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 3, 4}),
            (Bytes{2, 1, 4, 3}));

  // No padding: rows aligned to four bytes would make 36.
  EXPECT_EQ(image_size(3, 3, GL_RGB, GL_UNSIGNED_BYTE), 27u);
  EXPECT_EQ(image_size(65536, 65536, GL_RGBA, GL_FLOAT), uint64_t{1} << 36);
  // The true size for 1 << 30 is 2 to the 64th, which would wrap to 0 in 64 bits. The result has
  // to stay huge so that a caller cannot take it for a small image.
  for (int side : {1 << 30, INT32_MAX}) EXPECT_GE(image_size(side, side, GL_RGBA, GL_FLOAT), uint64_t{1} << 62);
}

}  // namespace
}  // namespace zephrel
