// The tiled layout, the format tables and the converters, without a context.
#include <gtest/gtest.h>

#include <vector>

#include "texture/level.h"

namespace zephrel {
namespace {

// Offsets are in bytes. A depth other than 32, 16 or 8 is taken as 4 bits.
uint32_t offset_of(const TiledTextureLayout& layout, uint32_t x, uint32_t y) {
  const TileOffsetFn offset = layout.bits == 32   ? tex_tile_offset_32
                              : layout.bits == 16 ? tex_tile_offset_16
                              : layout.bits == 8  ? tex_tile_offset_8
                                                  : tex_tile_offset_4;
  return offset(layout, x, y);
}

TEST(TiledLayout, PlacesTexelsWhereTheChipLooks) {
  const struct {
    uint32_t bits, width, height;
    bool base_level;
    uint32_t x, y, offset, bytes;
  } cases[] = {
      {16, 2, 2, true, 3, 3, 30, 32},           {16, 16, 32, true, 5, 9, 330, 1024},
      {16, 128, 8, true, 64, 0, 1024, 2048},    {16, 128, 32, true, 64, 16, 6144, 8192},
      {32, 64, 8, true, 32, 0, 2048, 4096},     {32, 64, 8, false, 32, 0, 1024, 2048},
      {32, 64, 4, true, 32, 0, 1024, 2048},     {8, 512, 16, true, 200, 3, 5196, 8192},
      {4, 1024, 16, true, 300, 13, 4536, 8192}, {4, 1, 8, true, 4, 4, 24, 32},
  };
  for (const auto& c : cases) {
    const auto layout = TiledTextureLayout::of(c.width, c.height, c.bits, c.base_level);
    EXPECT_EQ(offset_of(layout, c.x, c.y), c.offset) << c.bits << " bits, " << c.width << " x " << c.height;
    EXPECT_EQ(layout.bytes(), c.bytes) << c.bits << " bits, " << c.width << " x " << c.height;
  }
}

// Four texels across always lie together, so it is enough to place the first of them.
TEST(TiledLayout, EveryShapeFillsItsBytesExactlyOnce) {
  for (uint32_t bits : {32, 16, 8, 4}) {
    for (uint32_t width = 1; width <= 2048; width *= 2) {
      // The limit on the area keeps the number of texels to walk through within 131072 for each
      // shape.
      for (uint32_t height = 1; height <= 2048 && width * height <= 1 << 17; height *= 2) {
        const auto layout = TiledTextureLayout::of(width, height, bits, true);
        // The bytes that are placed together: four texels in a row, or a 4 x 4 block at 4 bits.
        // That is 16 bytes at 32 bits and 8 at 4 bits.
        const uint32_t rows = bits == 4 ? 4 : 1, unit = 4 * rows * bits / 8;
        std::vector<char> taken(layout.bytes() / unit);
        for (uint32_t y = 0; y < layout.stored_height; y += rows) {
          for (uint32_t x = 0; x < layout.stored_width; x += 4) {
            const uint32_t place = offset_of(layout, x, y) / unit;
            // Fails on a place beyond the layout's bytes, or on one that an earlier unit has
            // taken. The size is checked first, so taken is not indexed past its end.
            if (place >= taken.size() || taken[place]++) FAIL() << bits << " bits, " << width << " x " << height;
          }
        }
      }
    }
  }
}

TEST(TiledLayout, SmallLevelsAreRepeatedOverTheirFootprint) {
  const FormatChoice format = choose_texture_format({}, GL_COLOR_INDEX8_EXT, 0);
  for (auto [width, height] : {std::pair{1, 1}, {2, 4}, {2, 16}, {128, 2}}) {
    TextureLevel level{.width = width, .height = height, .layout = TiledTextureLayout::of(width, height, 8, true)};
    std::vector<uint8_t> image(width * height), memory(level.layout.bytes());
    // Values start at 1 because the memory starts as 0, so a byte that was not written shows. Only
    // the 256th texel of the 128 x 2 level wraps to 0.
    for (size_t i = 0; i < image.size(); ++i) image[i] = i + 1;
    level.system_copy = memory.data();
    tex_store_level(level, *format.row, {{0, 0, width, height}, image.data(), size_t(width)});
    for (uint32_t y = 0; y < level.layout.stored_height; ++y) {
      for (uint32_t x = 0; x < level.layout.stored_width; ++x) {
        // Both coordinates wrap at the level's own size: in the 2 x 4 level, (3, 1) must hold
        // image[1 * 2 + 1], which is 4.
        ASSERT_EQ(memory[offset_of(level.layout, x, y)], image[y % height * width + x % width]);
      }
    }
  }
}

TEST(TextureFormats, EachRowEncodesAndDecodes) {
  // The digits of each byte differ, so the order of channels shows, and so does whether low bits
  // are dropped: red 0x9F kept in four bits is 9 and decodes to 0x99.
  const uint8_t source[] = {0x9F, 0x48, 0x21, 0x70};
  const struct {
    GLenum internal_format;
    bool from_rgb;
    int consumed;
    uint32_t word;
    Texel decoded;
  } cases[] = {
      {GL_LUMINANCE, false, 1, 0xFF9F9F9F, {0x9F, 0x9F, 0x9F, 0xFF}},
      {GL_LUMINANCE4, false, 1, 0xF999, {0x99, 0x99, 0x99, 0xFF}},
      {GL_LUMINANCE12_ALPHA4, false, 2, 0x489F9F9F, {0x9F, 0x9F, 0x9F, 0x48}},
      {GL_LUMINANCE4_ALPHA4, false, 2, 0x4999, {0x99, 0x99, 0x99, 0x44}},
      {GL_RGBA8, true, 3, 0xFF9F4821, {0x9F, 0x48, 0x21, 0xFF}},
      {GL_RGBA, true, 3, 0xF942, {0x99, 0x44, 0x22, 0xFF}},
      {3, true, 3, 0xCD24, {156, 74, 33, 0xFF}},
      {GL_RGB10_A2, false, 4, 0x709F4821, {0x9F, 0x48, 0x21, 0x70}},
      {GL_RGB8, false, 4, 0xFF9F4821, {0x9F, 0x48, 0x21, 0xFF}},
      {GL_COMPRESSED_RGBA_ARB, false, 4, 0x7942, {0x99, 0x44, 0x22, 0x77}},
      {GL_R3_G3_B2, false, 4, 0xF942, {0x99, 0x44, 0x22, 0xFF}},
      {GL_RGB5_A1, false, 4, 0x4D24, {156, 74, 33, 0}},
      {GL_RGB5, false, 4, 0xCD24, {156, 74, 33, 0xFF}},
      {GL_ALPHA, false, 1, 0x9FFFFFFF, {0xFF, 0xFF, 0xFF, 0x9F}},
      {GL_ALPHA4, false, 1, 0x9FFF, {0xFF, 0xFF, 0xFF, 0x99}},
      {GL_INTENSITY16, false, 1, 0x9F9F9F9F, {0x9F, 0x9F, 0x9F, 0x9F}},
      {GL_INTENSITY4, false, 1, 0x9999, {0x99, 0x99, 0x99, 0x99}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.internal_format);
    const FormatChoice format = choose_texture_format({}, c.internal_format, 0);
    const TextureFormatRow& row = c.from_rgb ? *format.rgb_row : *format.row;
    // Zeroed, so that loading four bytes also shows that a 16-bit converter leaves the upper two
    // alone.
    uint8_t texel[4] = {};
    EXPECT_EQ(row.convert(source, texel) - source, c.consumed);
    EXPECT_EQ(load_unaligned<uint32_t>(texel), c.word);
    EXPECT_EQ(row.decode(texel, 0, {}), c.decoded);
    // A source of three bytes to a texel comes from the caller's RGB; otherwise the converter must
    // advance by just what the software storage holds.
    EXPECT_EQ(c.from_rgb ? 3 : int(format.storage->bytes), c.consumed);
  }
}

TEST(TextureFormats, RecordsFetchFromPlainRows) {
  // Entry 4 is 0x1234, with alpha in the top digit, so it decodes to red 0x22, green 0x33, blue
  // 0x44 and alpha 0x11.
  const ChipPalette palette{{0, 0, 0, 0, 0x1234}, ChipTexelFormat::index_4444};
  const FetchState state{&palette, {9, 9, 9, 9}};
  const std::pair<GLenum, Texel> cases[] = {
      {GL_LUMINANCE, {4, 4, 4, 255}},
      {GL_LUMINANCE_ALPHA, {7, 7, 7, 8}},
      {GL_RGB, {10, 11, 12, 255}},
      {GL_RGBA, {13, 14, 15, 16}},
      {GL_ALPHA, {255, 255, 255, 4}},
      {GL_INTENSITY, {4, 4, 4, 4}},
      {GL_COLOR_INDEX8_EXT, {0x22, 0x33, 0x44, 0x11}},
  };
  uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const TextureLevel level{.width = 2, .height = 2, .log2_width = 1, .software_data = bytes};
  for (const auto& [internal_format, last_texel] : cases) {
    const TexelFetchFn fetch = choose_texture_format({}, internal_format, 1).storage->fetch;
    // Texel (1, 1) is number 3 of the 2 x 2 level, so its bytes start at 3 times the texel size:
    // GL_RGB starts at byte 9 and reads 10, 11, 12.
    EXPECT_EQ(fetch(level, state, 1, 1), last_texel);
    // Column 2 is past the edge and must give the border. Without that check the address would run
    // on into the next row and return a plausible texel.
    EXPECT_EQ(fetch(level, state, 2, 0), state.border);
  }
}

}  // namespace
}  // namespace zephrel
