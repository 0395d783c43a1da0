// Compressed textures, by every way in and out.
#include "support/textured_scene.h"

namespace {

constexpr GLenum dxt1 = GL_COMPRESSED_RGB_QVTC_DXT1_EXT, dxt1_alpha = GL_COMPRESSED_RGBA_QVTC_DXT1_EXT,
                 dxt3 = GL_COMPRESSED_RGBA_QVTC_DXT3_EXT, dxt5 = GL_COMPRESSED_RGBA_QVTC_DXT5_EXT, packtex = 0x83A0;
// The tolerance for each component when decoders may differ. An endpoint of 31 in five bits is 255
// if its top bits are repeated below and 248 if they are not.
constexpr int decoder_difference = 8;

// Each test starts in a 16 by 16 window with texture 1 in use.
struct Compression : TexturedScene {
  void SetUp() override {
    start({.width = 16, .height = 16});
    use_texture(1);
  }
};

// Two colours to a block, which the encoder can keep exactly.
TexelImage two_tone(int width, int height, Rgba one = {255, 0, 0, 255}, Rgba other = {0, 255, 255, 255}) {
  // The low bit of the scrambled position picks one of the two colours, so they mix irregularly
  // within a block.
  return {width, height, [=](int x, int y) { return scramble(x, y) & 1 ? one : other; }};
}

// Asks for the level's size in bytes first, so the level must be a compressed one: for any other
// that query is an error.
std::vector<uint8_t> read_blocks(int level = 0) {
  std::vector<uint8_t> blocks(level_parameter(GL_TEXTURE_COMPRESSED_IMAGE_SIZE_ARB, level));
  GL_EXTENSION(glGetCompressedTexImageARB)(GL_TEXTURE_2D, level, blocks.data());
  return blocks;
}

// The size passed on is that of the vector, so it has to be what the format and dimensions call
// for.
void load_blocks(GLenum format, int width, int height, const std::vector<uint8_t>& blocks) {
  GL_EXTENSION(glCompressedTexImage2DARB)(GL_TEXTURE_2D, 0, format, width, height, 0, blocks.size(), blocks.data());
}

TEST_F(Compression, AnyClientFormatIsEncoded) {
  const TexelImage image = two_tone(2, 8);
  // Rows of three-byte pixels end in two bytes of padding.
  for (GLenum format : {GL_RGB, GL_BGR_EXT, GL_RGBA, GL_BGRA_EXT, GL_ABGR_EXT}) {
    for (GLenum type : {GL_UNSIGNED_BYTE, GL_FLOAT}) {
      // Four floats a texel is the most that any of these formats and types needs.
      std::vector<float> client(image.texels.size() * 4);
      load_image(GL_RGBA8, image);
      // The driver itself writes the client data, from an uncompressed copy, and the next call
      // compresses it from that format.
      glGetTexImage(GL_TEXTURE_2D, 0, format, type, client.data());
      glTexImage2D(GL_TEXTURE_2D, 0, dxt1_alpha, 2, 8, 0, format, type, client.data());
      EXPECT_TRUE(holds(image, 0, decoder_difference)) << std::hex << format << " " << type;
    }
  }
  // The level was requested as dxt1_alpha but reports plain dxt1.
  EXPECT_EQ(level_parameter(GL_TEXTURE_COMPONENTS), dxt1);
  // 2 by 8 texels take one block across and two down, at 8 bytes each.
  EXPECT_EQ(read_blocks().size(), 16u);

  const uint8_t luminance[] = {0, 255, 0, 0};
  glTexImage1D(GL_TEXTURE_1D, 0, GL_COMPRESSED_RGB_ARB, 4, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, luminance);
  EXPECT_TRUE(same_color(read_image(0, GL_TEXTURE_1D).at(1, 0).rgb(), white, decoder_difference));
}

TEST_F(Compression, BlocksComeBackAsTheyWereGiven) {
  // Half a byte a texel, which makes 1024 bytes: 4 rows of 32 blocks. The contents are arbitrary,
  // since nothing is decoded here.
  std::vector<uint8_t> blocks(128 * 16 / 2);
  for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = scramble(i);
  load_blocks(dxt1_alpha, 128, 16, blocks);
  const std::vector<uint8_t> patch(16, 0x5A);
  // Two blocks side by side, 15 and 16 of their row, meet at x = 64, the middle of the texture.
  GL_EXTENSION(glCompressedTexSubImage2DARB)(GL_TEXTURE_2D, 0, 60, 8, 8, 4, dxt1, 16, patch.data());
  // The texel (60, 8) is in block column 15 of block row 2. With 32 blocks to a row, the patch
  // starts at byte 8 * (2 * 32 + 15) = 632.
  std::ranges::copy(patch, &blocks[8 * (2 * 32 + 15)]);
  EXPECT_EQ(read_blocks(), blocks);
}

TEST_F(Compression, FormatsWithAlphaAreKeptAsTexelsAndEncodedOnDemand) {
  // Both alphas repeat one hexadecimal digit, so four bits hold them exactly.
  const TexelImage image = two_tone(8, 4, {255, 0, 0, 0x33}, {0, 255, 255, 0xCC});
  for (GLenum format : {dxt3, dxt5, GLenum{GL_COMPRESSED_RGBA_ARB}, GLenum{0x83A2}, GLenum{0x83A6}}) {
    load_image(format, image);
    EXPECT_TRUE(holds(image));
    const std::vector<uint8_t> blocks = read_blocks();
    // Two blocks of 16 bytes, twice the size of those without alpha.
    ASSERT_EQ(blocks.size(), 32u);
    // Replaces the image, so that the check below can pass only if the blocks bring it back.
    load_image(GL_RGB, {1, 1, black});
    if (format == 0x83A2) {
      glTexImage2D(GL_TEXTURE_2D, 0, format, 8, 4, 0, format, GL_UNSIGNED_BYTE, blocks.data());
    } else {
      // Formats other than dxt5 that arrive here, the generic one included, return their blocks as
      // dxt3.
      load_blocks(format == dxt5 ? dxt5 : dxt3, 8, 4, blocks);
    }
    EXPECT_TRUE(holds(image)) << std::hex << format;
  }
}

TEST_F(Compression, SubImagesAndCopiesReachTheBlocks) {
  // Red and blue are chosen with the later copy in mind: it brings in blue, so the blocks that it
  // cuts through still hold no more than two colours.
  TexelImage image = two_tone(16, 16, {255, 0, 0, 255}, {0, 0, 255, 255});
  load_image(GL_RGB8, image);
  draw_textured({0, 0, 16, 16});
  glCopyTexImage2D(GL_TEXTURE_2D, 0, dxt1, 0, 0, 16, 16, 0);

  load_sub_image(4, 8, {8, 4, green});
  image.paste(4, 8, {8, 4, green});
  clear_to(blue);
  // The rectangle spans x from 3 to 8 and y from 1 to 5. It touches six blocks, whose remaining
  // texels must survive.
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 3, 1, 0, 0, 6, 5);  // cuts through blocks
  image.paste(3, 1, {6, 5, blue});
  EXPECT_TRUE(holds(image, 0, decoder_difference));
}

// The levels below a block's size are replaced whole, by texels or by blocks; elsewhere a rectangle keeps to blocks.
TEST_F(Compression, ASubImageOfALevelSmallerThanABlockMayCoverIt) {
  use_texture(1, GL_NEAREST_MIPMAP_NEAREST);
  // Levels 0 to 2 are 4, 2 and 1 texels wide, so the last two are smaller than a block.
  for (int level = 0, size = 4; size > 0; ++level, size /= 2) load_image(dxt1, {size, size, red}, level);
  load_sub_image(0, 0, {2, 2, green}, 1);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_TRUE(holds({2, 2, green}, 1, decoder_difference));
  // The left side of the comma loads level 0 with blue, and the right side reads back its one
  // block.
  const std::vector<uint8_t> blue_block = (load_image(dxt1, {4, 4, blue}), read_blocks());
  // A level of one texel still takes a whole block of 8 bytes.
  GL_EXTENSION(glCompressedTexSubImage2DARB)(GL_TEXTURE_2D, 2, 0, 0, 1, 1, dxt1, 8, blue_block.data());
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_TRUE(holds({1, 1, blue}, 2, decoder_difference));

  // One texel of level 1's four neither covers the level nor fills a block.
  load_sub_image(1, 0, {1, 1, green}, 1);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  // The 2 by 2 size that was accepted for level 1 is only part of a block at level 0.
  load_sub_image(0, 0, {2, 2, green});
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
}

TEST_F(Compression, ANegativeLevelBringsTheWholeChain) {
  use_texture(1, GL_NEAREST_MIPMAP_NEAREST);
  std::vector<TexelImage> levels;
  std::vector<uint8_t> chain;
  // The levels are 16x8, 8x4, 4x2, 2x1 and 1x1. Their blocks are joined with nothing between them:
  // 64 + 16 + 8 + 8 + 8 = 104 bytes.
  for (int k = 0; k <= 4; ++k) {
    levels.push_back(load_noise(4, 16 >> k, std::max(8 >> k, 1), k));
    std::ranges::copy(read_blocks(k), std::back_inserter(chain));
  }
  // A new texture, so that no level can be left over from the one the blocks came from.
  use_texture(2, GL_NEAREST_MIPMAP_NEAREST);
  // Level -4 stands for levels 0 to 4, all taken from the one buffer, with the size given being
  // that of level 0.
  glTexImage2D(GL_TEXTURE_2D, -4, packtex, 16, 8, 0, packtex, GL_UNSIGNED_BYTE, chain.data());
  for (int k = 0; k <= 4; ++k) EXPECT_TRUE(holds(levels[k], k, decoder_difference));
}

TEST_F(Compression, BadArgumentsAreRefused) {
  const TexelImage image = load_noise(4, 8, 8);
  // Static, as are the two helpers below, so that the lambdas in the table capture nothing and
  // convert to plain function pointers.
  static uint8_t bytes[256];
  static constexpr auto whole = [](GLint level, GLenum format, GLsizei width, GLsizei height, GLint border,
                                   GLsizei size) {
    GL_EXTENSION(glCompressedTexImage2DARB)(GL_TEXTURE_2D, level, format, width, height, border, size, bytes);
  };
  static constexpr auto part = [](GLint level, GLint x, GLsizei width, GLenum format, GLsizei size) {
    GL_EXTENSION(glCompressedTexSubImage2DARB)(GL_TEXTURE_2D, level, x, 0, width, 4, format, size, bytes);
  };
  // Texture 1 has only level 0, 8 by 8 and compressed without alpha. The cases depend on that: x =
  // 8 is just outside it, level 1 does not exist, and a dxt3 patch does not match its format.
  const std::pair<GLenum, void (*)()> cases[] = {
      {GL_INVALID_ENUM, [] { whole(0, GL_COMPRESSED_RGB_ARB, 4, 4, 0, 8); }},
      {GL_INVALID_VALUE, [] { whole(-1, dxt1, 4, 4, 0, 8); }},
      {GL_INVALID_VALUE, [] { whole(0, dxt1, 12, 4, 0, 24); }},
      {GL_INVALID_VALUE, [] { whole(0, dxt1, -4, -4, 0, 8); }},
      {GL_INVALID_OPERATION, [] { whole(0, dxt1, 6, 6, 1, 32); }},
      {GL_INVALID_OPERATION, [] { whole(0, dxt5, 8, 2, 0, 16); }},
      {GL_INVALID_VALUE, [] { part(-1, 0, 4, dxt1, 8); }},
      {GL_INVALID_VALUE, [] { part(0, -4, 4, dxt1, 8); }},
      {GL_INVALID_VALUE, [] { part(0, 4, -4, dxt1, 8); }},
      {GL_INVALID_OPERATION, [] { part(0, 2, 4, dxt1, 8); }},
      {GL_INVALID_OPERATION, [] { part(0, 8, 4, dxt1, 8); }},
      {GL_INVALID_OPERATION, [] { part(1, 0, 4, dxt1, 8); }},
      {GL_INVALID_OPERATION, [] { part(0, 0, 4, dxt3, 16); }},
      {GL_INVALID_OPERATION, [] { part(0, 0, 4, dxt1, 16); }},
      {GL_INVALID_OPERATION,
       [] {
         load_sub_image(2, 0, {4, 4, red});
       }},
      {GL_INVALID_OPERATION,
       [] {
         GL_EXTENSION(glGetCompressedTexImageARB)
         (GL_TEXTURE_2D, 1, bytes);
       }},
      {GL_INVALID_OPERATION,
       [] {
         GL_EXTENSION(glCompressedTexImage1DARB)
         (GL_TEXTURE_1D, 0, dxt1, 4, 0, 8, bytes);
       }},
      {GL_INVALID_VALUE, [] { glTexImage2D(GL_TEXTURE_2D, INT32_MIN, packtex, 4, 4, 0, packtex, GL_BYTE, bytes); }},
  };
  for (const auto& c : cases) {
    c.second();
    EXPECT_EQ(glGetError(), c.first) << "case " << &c - cases;
  }
  // None of the refused calls may have touched the image loaded at the start.
  EXPECT_TRUE(holds(image, 0, decoder_difference));
}

}  // namespace
