// The block encoder and the decoders.
#include "texture/block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace zephrel {
namespace {

// A row-major picture that can be sent through the encoder and back. round_trip returns texels in
// the same order as the source, so tests compare the two index by index.
struct Image {
  int width, height;
  std::vector<Texel> texels;

  Image(int width, int height, const std::function<Texel(int, int)>& texel_at) : width(width), height(height) {
    for (int i = 0; i < width * height; ++i) texels.push_back(texel_at(i % width, i / width));
  }

  std::vector<uint8_t> encoded(BlockKind kind = BlockKind::color) const {
    std::vector<uint8_t> blocks(block_image_bytes(kind, width, height));
    compress_texture_image({&texels[0].red, width * sizeof(Texel), width, height, 4, false}, kind, blocks.data());
    return blocks;
  }

  std::vector<Texel> round_trip(BlockKind kind = BlockKind::color) const {
    std::vector<Texel> decoded(texels.size());
    decompress_texture_image(kind, encoded(kind).data(), width, height, decoded.data());
    return decoded;
  }
};

// Copies the bytes out, since a byte vector promises neither the type nor its alignment. The index
// counts units of 8 bytes, which fits colour blocks but not the 16-byte blocks with alpha.
CompressedColorBlock block_at(const std::vector<uint8_t>& blocks, int index) {
  CompressedColorBlock block;
  std::memcpy(&block, &blocks[8 * index], 8);
  return block;
}

// Each difference is weighted before it is squared, and alpha is left out. An error of 10 costs
// about 37 in green but only 0.67 in blue.
double weighted_error(Texel a, Texel b) {
  return std::pow(0.309 * (a.red - b.red), 2) + std::pow(0.609 * (a.green - b.green), 2) +
         std::pow(0.082 * (a.blue - b.blue), 2);
}

TEST(BlockDecoder, SoftwareShiftsAndTruncates) {
  // The endpoints are shifted without repeating their top bits, so 0xFFFF gives 248, 252, 248. The
  // mixes drop the remainder: green (2 * 252 + 4) / 3 = 169.33 becomes 169.
  const std::array<Texel, 4> four{{{248, 252, 248, 255}, {8, 4, 8, 255}, {168, 169, 168, 255}, {88, 86, 88, 255}}};
  // With the smaller endpoint first, the third colour is the half-way mix, (8 + 248) / 2 = 128,
  // and the fourth is transparent black.
  const std::array<Texel, 4> three{{{8, 4, 8, 255}, {248, 252, 248, 255}, {128, 128, 128, 255}, {0, 0, 0, 0}}};
  EXPECT_EQ(block_decode_palette({0xFFFF, 0x0821, 0}), four);
  EXPECT_EQ(block_decode_palette({0x0821, 0xFFFF, 0}), three);
}

TEST(BlockDecoder, AlphaBlocksAlwaysHaveFourColors) {
  const struct {
    BlockKind kind;
    uint8_t bytes[16];
    std::array<int, 4> alphas;
  } cases[] = {
      {BlockKind::explicit_alpha, {0x10, 0xF8, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xE4}, {0, 17, 136, 255}},
      {BlockKind::interpolated_alpha, {140, 0, 0x88, 0x0E, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xE4}, {140, 0, 120, 20}},
      {BlockKind::interpolated_alpha, {50, 100, 0xAA, 0x0F, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xE4}, {60, 90, 0, 255}},
  };
  for (const auto& c : cases) {
    Texel row[4];
    decompress_texture_image(c.kind, c.bytes, 4, 1, row);
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(row[x].alpha, c.alphas[x]);
      // The first colour, 0, is less than the second, 0xFFFF. In a plain colour block index 3
      // would be transparent black, but here it must be 170.
      EXPECT_EQ(row[x].green, (std::array{0, 255, 85, 170}[x]));
    }
  }
}

TEST(BlockEncoder, PlainColorsComeBackFinerThanTheGrid) {
  for (BlockKind kind : {BlockKind::color, BlockKind::explicit_alpha}) {
    // Four rows share each colour, so every block is plain. Five-bit endpoints lie 8 or 9 apart
    // and can miss by 4; a red within 2 takes a mix of two endpoints.
    const Image image(4, 4 * 256, [](int, int y) {
      return Texel{uint8_t(y / 4), uint8_t(y / 4 * 7), uint8_t(255 - y / 4), 255};
    });
    const std::vector<Texel> decoded = image.round_trip(kind);
    for (size_t i = 0; i < decoded.size(); ++i) {
      const Texel want = image.texels[i], got = decoded[i];
      ASSERT_NEAR(got.red, want.red, 2);
      ASSERT_NEAR(got.green, want.green, 1);
      ASSERT_NEAR(got.blue, want.blue, 4);  // it counts for little
      ASSERT_EQ(got.alpha, 255);
    }
  }
}

// What the chip can show exactly must be found again: this takes the axis, the fit, the grid and the packing.
TEST(BlockEncoder, FindsTheBlockThatAnImageWasDecodedFrom) {
  std::mt19937 random(1);
  for (int trial = 0; trial < 300; ++trial) {
    CompressedColorBlock block{uint16_t(random()), uint16_t(random()), 0};
    const uint32_t colors = block.has_four_colors() ? 4 : 3;
    // The first texels use each index once, so that every palette colour occurs in the image. A
    // block of three colours never gets index 3, which would be transparent.
    for (uint32_t i = 0; i < 16; ++i) block.indices |= (i < colors ? i : uint32_t(random()) % colors) << 2 * i;
    Image image(4, 4, [](int, int) { return Texel{}; });
    decompress_texture_image(BlockKind::color, reinterpret_cast<uint8_t*>(&block), 4, 4, image.texels.data());
    const std::vector<Texel> decoded = image.round_trip();
    // Colours are compared and not bits, since different endpoints and indices can give the same
    // picture.
    double error = 0;
    for (int i = 0; i < 16; ++i) error += weighted_error(decoded[i], image.texels[i]);
    ASSERT_LT(error, 1) << std::hex << block.color0 << " " << block.color1 << " " << block.indices;
  }
}

TEST(BlockEncoder, NoiseAndHardEdgesStayOpaqueAndBeatTheMean) {
  std::mt19937 random(2);
  const Image image(64, 64, [&](int, int y) {
    // The upper half is even noise, and in the lower half each channel is either 0 or 255. The
    // source alpha of 0 must not reach the decoded texels of a colour block.
    const auto channel = [&] { return uint8_t(y < 32 ? random() : random() % 2 * 255); };
    return Texel{channel(), channel(), channel(), 0};
  });
  const std::vector<Texel> decoded = image.round_trip();
  double error = 0, flat_error = 0;
  for (size_t i = 0; i < decoded.size(); ++i) {
    ASSERT_EQ(decoded[i].alpha, 255);
    error += weighted_error(decoded[i], image.texels[i]);
    flat_error += weighted_error({128, 128, 128, 0}, image.texels[i]);
  }
  EXPECT_LT(error, 0.22 * flat_error);
}

TEST(BlockEncoder, TinyImagesRepeatAndMissingTexelsTakeIndex3) {
  const auto chequer = [](int x, int y) { return (x + y) % 2 ? Texel{255, 255, 255, 255} : Texel{0, 0, 0, 255}; };
  const CompressedColorBlock tiny = block_at(Image(2, 2, chequer).encoded(), 0);
  EXPECT_NE(tiny.index(0), tiny.index(1));
  // Texel i lies at column i % 4 and row i / 4, and (i + i / 4) % 2 is the parity of their sum:
  // texel 5, at (1, 1), must match texel 0.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(tiny.index(i), tiny.index((i + i / 4) % 2));

  const std::vector<uint8_t> blocks = Image(6, 6, chequer).encoded();
  ASSERT_EQ(blocks.size(), 32u);
  // Block 3 begins at texel (4, 4) of a 6 x 6 image, so only its first two columns and rows exist.
  // Real texels must not use index 3 either.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(block_at(blocks, 3).index(i) == 3, i % 4 >= 2 || i / 4 >= 2);
}

TEST(BlockEncoder, AlphaTakesTheNearestValue) {
  const Image image(16, 16, [](int x, int y) { return Texel{0, 0, 0, uint8_t(16 * y + x)}; });
  const std::vector<Texel> four_bits = image.round_trip(BlockKind::explicit_alpha);
  const std::vector<Texel> ramps = image.round_trip(BlockKind::interpolated_alpha);
  for (int a = 0; a < 256; ++a) {
    // The nearest multiple of 17: alpha 100 is 5.88 fifteenths, which rounds to 6 and comes back
    // as 102.
    EXPECT_EQ(four_bits[a].alpha, 17 * std::floor(a / 255.0 * 15 + 0.5));
    // A block spans 51 alpha values, such as 0 to 51. Eight levels over that lie about 7.3 apart,
    // so the nearest is within 4.
    EXPECT_NEAR(ramps[a].alpha, a, 4);
  }
}

}  // namespace
}  // namespace zephrel
