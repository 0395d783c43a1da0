// Images, sub-images and copies: what was stored is what is read back and what both roads draw.
#include <array>
#include <cstring>

#include "support/textured_scene.h"

namespace {

using TextureImages = TexturedScene;

// Software decodes a block's endpoints without repeating their top bits.
int tolerance_at(int bits) { return bits == 4 ? 8 : 0; }

// The parameter is the number of bits a texel that load_noise is asked for. Four means compressed
// blocks, hence the tolerance at that depth alone.
struct TextureDepths : TexturedScene, testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Bits, TextureDepths, testing::Values(32, 16, 8, 4));

// Each placement, and each side of the limits between them.
TEST_P(TextureDepths, EveryKindOfShapeHoldsItsTexels) {
  start({.width = 32, .height = 32});
  use_texture(1);
  // Besides squares there are long thin shapes in both directions, down to a single texel and up
  // to a side of 2048.
  const std::pair<int, int> shapes[] = {{1, 1},    {2, 1},    {2, 2},    {4, 4},    {8, 1},    {8, 4},   {2, 8},
                                        {16, 64},  {32, 32},  {64, 4},   {64, 8},   {64, 128}, {128, 8}, {128, 32},
                                        {128, 64}, {1, 2048}, {2048, 2}, {512, 16}, {1024, 16}};
  for (auto [width, height] : shapes) {
    ASSERT_TRUE(holds(load_noise(GetParam(), width, height), 0, tolerance_at(GetParam()))) << width << " x " << height;
  }
}

TEST_P(TextureDepths, EachMipmapLevelShowsAtItsSize) {
  // Only the 16-bit run gets a second heap, of 1 MiB.
  start({.second_heap_bytes = GetParam() == 16 ? 1u << 20 : 0, .width = 16, .height = 16});
  GLuint name = 0;
  for (auto [width, height] : {std::pair{2, 2}, {4, 1}, {8, 32}, {256, 16}}) {
    use_texture(++name, GL_NEAREST_MIPMAP_NEAREST);
    std::vector<TexelImage> levels;
    // Runs until the longer side has shrunk to nothing. For 8 by 32 that makes six levels, k = 0
    // to 5, and the shorter side stays at 1 once it gets there.
    for (int k = 0; (width | height) >> k; ++k) {
      levels.push_back(load_noise(GetParam(), std::max(width >> k, 1), std::max(height >> k, 1), k));
    }
    // Checked only after the whole chain is loaded, because a mipmapped texture with levels
    // missing is incomplete and would not be applied.
    for (size_t k = 0; k < levels.size(); ++k) {
      ASSERT_TRUE(holds(levels[k], k, tolerance_at(GetParam()))) << width << " x " << height << ", level " << k;
    }
  }
}

TEST_F(TextureImages, SubImagesChangeOnlyTheirRectangle) {
  // Most patches start or end at odd places, so they do not line up with any power of two. The 127
  // by 63 patch leaves out just the first row and the last column.
  const struct {
    int width, height;
    Box patch;
  } cases[] = {{2, 2, {1, 0, 1, 2}},       {8, 2, {3, 1, 3, 1}},      {16, 32, {5, 7, 7, 11}},
               {64, 8, {29, 1, 5, 6}},     {128, 8, {61, 2, 7, 5}},   {128, 32, {61, 13, 7, 5}},
               {128, 64, {0, 1, 127, 63}}, {2048, 2, {0, 1, 2048, 1}}};
  // The scene runs once with default options and once with a 64 by 64 display and its window
  // placed at the origin.
  for (bool covers_display : {false, true}) {
    start(covers_display ? SceneOptions{.display_width = 64, .display_height = 64, .x = 0, .y = 0} : SceneOptions{});
    use_texture(1);
    for (int bits : {32, 16}) {
      for (const auto& [width, height, box] : cases) {
        TexelImage image = load_noise(bits, width, height);
        const TexelImage patch = TexelImage::noise(box.width, box.height, 7);
        load_sub_image(box.x, box.y, patch);
        // The same patch goes into the expected image, so holds checks both the new texels and the
        // ones around them.
        image.paste(box.x, box.y, patch);
        ASSERT_TRUE(holds(image)) << bits << " bits, " << width << " x " << height;
      }
    }
  }
}

TEST_F(TextureImages, EachClientFormatMeetsItsOwnConverter) {
  start();
  use_texture(1);
  TexelImage image = TexelImage::noise(2, 4);
  // Stores a fresh 2 by 4 image through one client format and checks it. to_client turns a texel
  // into that format, and the size of its result is the size of a client pixel.
  const auto send = [&](GLenum format, GLenum type, const auto& to_client, bool whole) {
    // The seed differs from one format to the next, so a call that stored nothing would be found
    // out by the previous image.
    image = TexelImage::noise(2, 4, format + type);
    // Rows of three pixels and two spare bytes or none, after one row and one pixel.
    std::vector<uint8_t> bytes(256);
    // Rows are rounded up to four bytes: a pixel of 3 bytes gives 9, rounded up to 12, while one
    // of 12 bytes gives 36 with nothing to add.
    const size_t pixel = sizeof to_client(Rgba{}), stride = (3 * pixel + 3) / 4 * 4;
    for (int i = 0; i < 8; ++i) {
      const auto value = to_client(image.texels[i]);
      // The added ones match the skipped row and pixel set below. With the widest pixel the last
      // copy ends at 4 * 36 + 2 * 12 + 12 = 180, inside the 256 bytes.
      std::memcpy(&bytes[(i / 2 + 1) * stride + (i % 2 + 1) * pixel], &value, pixel);
    }
    whole ? glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 4, 0, format, type, bytes.data())
          : glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 4, format, type, bytes.data());
    EXPECT_TRUE(holds(image)) << std::hex << format << " " << type;
  };
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 3);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 1);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 1);
  // The whole images come first, and the sub-images then go into the level that they leave behind.
  for (bool whole : {true, false}) {
    send(
        GL_RGB, GL_UNSIGNED_BYTE,
        [](Rgba t) {
          return std::array{t.red, t.green, t.blue};
        },
        whole);
    send(
        GL_RGBA, GL_UNSIGNED_BYTE, [](Rgba t) { return t; }, whole);
    send(
        GL_BGR_EXT, GL_UNSIGNED_BYTE,
        [](Rgba t) {
          return std::array{t.blue, t.green, t.red};
        },
        whole);
    send(
        GL_RGB, GL_FLOAT,
        [](Rgba t) {
          return std::array{t.red / 255.0f, t.green / 255.0f, t.blue / 255.0f};
        },
        whole);
  }
}

TEST_F(TextureImages, BaseFormatsKeepTheirComponentsAndTakeThePixelTransfer) {
  start();
  // Each component repeats one hexadecimal digit, so even four bits keep it exactly. Luminance and
  // intensity come from red alone and are read back in red, with green and blue zero.
  const std::pair<GLenum, Rgba> cases[] = {
      {GL_ALPHA, {0, 0, 0, 0x44}},        {GL_ALPHA4, {0, 0, 0, 0x44}},
      {GL_LUMINANCE, {0x66, 0, 0, 255}},  {GL_LUMINANCE4_ALPHA4, {0x66, 0, 0, 0x44}},
      {GL_INTENSITY, {0x66, 0, 0, 255}},  {GL_RGB4, {0x66, 0x88, 0x22, 255}},
      {GL_RGBA, {0x66, 0x88, 0x22, 0x44}}};
  for (int border : {0, 1}) {
    for (const auto& [internal_format, expected] : cases) {
      // Halves red on the way in: 0xCC is stored as 0x66.
      glPixelTransferf(GL_RED_SCALE, 0.5f);
      load_image(internal_format, {2 + 2 * border, 2 + 2 * border, {0xCC, 0x88, 0x22}, 0x44}, 0, border);
      // The scale would apply to reading the image back as well, so it is reset first.
      glPixelTransferf(GL_RED_SCALE, 1);
      // The last texel lies in the border when there is one, so the border is seen to be converted
      // too.
      EXPECT_EQ(read_image().texels.back(), expected) << std::hex << internal_format << ", border " << border;
    }
  }
}

TEST_F(TextureImages, TheRegistryChoosesTheSizeOfUnsizedFormats) {
  // At 16 bits each component keeps its top four bits, repeated below: 0x12 becomes 0x11 and 0x78
  // becomes 0x77. At 32 bits nothing is lost.
  const std::pair<const char*, Rgba> cases[] = {{"16", {0x11, 0x33, 0x55, 0x77}}, {"32", {0x12, 0x34, 0x56, 0x78}}};
  for (const auto& [option, stored] : cases) {
    // The value has to be in the registry before the driver is loaded, so each option gets its own
    // start.
    start({.before_load = [word = option] {
      zsim::set_registry_value("Software\\QV Graphics\\ZephrelKT\\OpenGL", "TexelSize", word);
    }});
    use_texture(1);
    load_image(GL_RGBA, {8, 8, {0x12, 0x34, 0x56}, 0x78});
    EXPECT_TRUE(holds({8, 8, stored.rgb(), stored.alpha}));
  }
}

TEST_F(TextureImages, ANullImageIsDrawnAndFilledLater) {
  start();
  use_texture(1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 16, 0, GL_RGBA, GL_FLOAT, nullptr);
  // The test asks for more than OpenGL does, which leaves such texels undefined: here they are
  // zero, alpha included.
  TexelImage image(64, 16, black, 0);
  EXPECT_TRUE(holds(image));
  const TexelImage patch = TexelImage::noise(9, 9);
  // The patch covers x from 30 to 38 and y from 4 to 12, and the rest must still be zero.
  load_sub_image(30, 4, patch);
  image.paste(30, 4, patch);
  EXPECT_TRUE(holds(image));
}

// A level reports the format that it is kept in, and bits only for the components of its base format.
TEST_F(TextureImages, ALevelDescribesHowItIsKept) {
  // One row of the table: what is asked for, what the level then reports, and the size of each
  // component.
  struct Case {
    GLenum internal_format, reported;
    std::array<GLint, 6> bits;  // red, green, blue, alpha, luminance, intensity
    bool compressed = false;
  };
  // The sizes are those of the storage, not of the name: GL_R3_G3_B2 has 4 bits for each colour
  // and GL_LUMINANCE12 has 8. Generic compressed formats without colour components are kept
  // uncompressed and report the plain base format, while the RGB and RGBA ones report the specific
  // format chosen for them.
  const Case cases[] = {
      {3, 3, {5, 5, 5, 0, 0, 0}},
      {GL_RGB8, GL_RGB8, {8, 8, 8, 0, 0, 0}},
      {GL_RGB5, GL_RGB5, {5, 5, 5, 0, 0, 0}},
      {GL_R3_G3_B2, GL_R3_G3_B2, {4, 4, 4, 0, 0, 0}},
      {GL_RGBA, GL_RGBA, {4, 4, 4, 4, 0, 0}},
      {GL_RGB5_A1, GL_RGB5_A1, {5, 5, 5, 1, 0, 0}},
      {GL_RGBA8, GL_RGBA8, {8, 8, 8, 8, 0, 0}},
      {GL_ALPHA, GL_ALPHA, {0, 0, 0, 8, 0, 0}},
      {GL_ALPHA4, GL_ALPHA4, {0, 0, 0, 4, 0, 0}},
      {GL_LUMINANCE12, GL_LUMINANCE12, {0, 0, 0, 0, 8, 0}},
      {GL_LUMINANCE4_ALPHA4, GL_LUMINANCE4_ALPHA4, {0, 0, 0, 4, 4, 0}},
      {GL_INTENSITY, GL_INTENSITY, {0, 0, 0, 0, 0, 8}},
      {GL_INTENSITY4, GL_INTENSITY4, {0, 0, 0, 0, 0, 4}},
      {GL_COMPRESSED_ALPHA_ARB, GL_ALPHA, {0, 0, 0, 8, 0, 0}},
      {GL_COMPRESSED_LUMINANCE_ARB, GL_LUMINANCE, {0, 0, 0, 0, 8, 0}},
      {GL_COMPRESSED_LUMINANCE_ALPHA_ARB, GL_LUMINANCE_ALPHA, {0, 0, 0, 8, 8, 0}},
      {GL_COMPRESSED_INTENSITY_ARB, GL_INTENSITY, {0, 0, 0, 0, 0, 8}},
      {GL_COMPRESSED_RGB_ARB, GL_COMPRESSED_RGB_QVTC_DXT1_EXT, {8, 8, 8, 0, 0, 0}, true},
      {GL_COMPRESSED_RGBA_ARB, GL_COMPRESSED_RGBA_QVTC_DXT3_EXT, {4, 4, 4, 4, 0, 0}, true},
      {GL_COMPRESSED_RGBA_QVTC_DXT1_EXT, GL_COMPRESSED_RGB_QVTC_DXT1_EXT, {8, 8, 8, 0, 0, 0}, true},
      {GL_COMPRESSED_RGBA_QVTC_DXT5_EXT, GL_COMPRESSED_RGBA_QVTC_DXT5_EXT, {4, 4, 4, 4, 0, 0}, true},
      {0x83A0, 0x83A0, {8, 8, 8, 0, 0, 0}, true},
  };
  start();
  use_texture(1);
  for (const Case& row : cases) {
    for (int border : {0, 1}) {
      SCOPED_TRACE(testing::Message() << std::hex << row.internal_format << ", border " << border);
      // The size includes the border on both sides, so the interior is 4 by 4 either way.
      load_image(row.internal_format, TexelImage::noise(4 + 2 * border, 4 + 2 * border), 0, border);
      EXPECT_EQ(level_parameter(GL_TEXTURE_COMPONENTS), GLint(row.reported));
      std::array<GLint, 6> bits;
      // The six size enumerants are consecutive, in the order of the bits array.
      for (int i = 0; i < 6; ++i) bits[i] = level_parameter(GL_TEXTURE_RED_SIZE + i);
      EXPECT_EQ(bits, row.bits);
      EXPECT_EQ(level_parameter(GL_TEXTURE_COMPRESSED_ARB), GLint(row.compressed));
      // Starts at a value that is neither answer, so the float query is seen to write its result.
      GLfloat compressed = -1;
      glGetTexLevelParameterfv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED_ARB, &compressed);
      EXPECT_EQ(compressed, GLfloat(row.compressed));
    }
  }
  // Level 1 was never given an image, and the query answers false for it.
  EXPECT_EQ(level_parameter(GL_TEXTURE_COMPRESSED_ARB, 1), GL_FALSE);
}

TEST_F(TextureImages, ProxiesAnswerLikeRealTargetsAndLeaveThemAlone) {
  start();
  // 66 and 10 are 64 and 8 with a border of 1 on each side.
  glTexImage2D(GL_PROXY_TEXTURE_2D, 1, GL_RGB5, 66, 10, 1, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  const std::pair<GLenum, GLint> answers[] = {{GL_TEXTURE_WIDTH, 66},   {GL_TEXTURE_HEIGHT, 10},
                                              {GL_TEXTURE_BORDER, 1},   {GL_TEXTURE_COMPONENTS, GL_RGB5},
                                              {GL_TEXTURE_RED_SIZE, 5}, {GL_TEXTURE_LUMINANCE_SIZE, 0}};
  for (auto [name, value] : answers) EXPECT_EQ(level_parameter(name, 1, GL_PROXY_TEXTURE_2D), value);
  // The real level 1 still has its initial state: no width, and 1 as its internal format.
  EXPECT_EQ(level_parameter(GL_TEXTURE_WIDTH, 1), 0);
  EXPECT_EQ(level_parameter(GL_TEXTURE_COMPONENTS, 1), 1);

  // A shape that is no image at all is an error for a proxy too.
  glTexImage2D(GL_PROXY_TEXTURE_2D, 1, GL_RGB5, 65, 8, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
  // The refused call leaves the proxy as the earlier one set it.
  EXPECT_EQ(level_parameter(GL_TEXTURE_WIDTH, 1, GL_PROXY_TEXTURE_2D), 66);
}

// How a program finds the largest texture that it may have: the answer for a size beyond the limit is an empty
// level, without an error, whatever the proxy held before.
TEST_F(TextureImages, AProxyTooLargeForTheChipIsEmptyWithoutAnError) {
  start();
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  // Sets up a proxy level, checks that this raised no error, and returns the width, height and
  // border it reports. The height is not used for a 1D target.
  const auto probe = [](GLenum target, GLint level, GLsizei width, GLsizei height, GLint border) {
    if (target == GL_PROXY_TEXTURE_1D) {
      glTexImage1D(target, level, GL_RGBA, width, border, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    } else {
      glTexImage2D(target, level, GL_RGBA, width, height, border, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    return std::array{level_parameter(GL_TEXTURE_WIDTH, level, target),
                      level_parameter(GL_TEXTURE_HEIGHT, level, target),
                      level_parameter(GL_TEXTURE_BORDER, level, target)};
  };
  using Sizes = std::array<GLint, 3>;
  for (const GLenum target : {GL_PROXY_TEXTURE_1D, GL_PROXY_TEXTURE_2D}) {
    SCOPED_TRACE(target);
    // A 1D level reports a height of 1 whatever the probe was given.
    const GLint height = target == GL_PROXY_TEXTURE_1D ? 1 : 4;
    EXPECT_EQ(probe(target, 0, largest, 4, 0), (Sizes{largest, height, 0}));
    // The call before this one left a valid answer, which must be cleared and not kept. The same
    // alternation is used below.
    EXPECT_EQ(probe(target, 0, 2 * largest, 4, 0), (Sizes{0, 0, 0}));
    // The limit applies to the interior, so a border may add 2 to it. In two dimensions the height
    // grows from 4 to 6, but in one it stays 1.
    EXPECT_EQ(probe(target, 0, largest + 2, 6, 1), (Sizes{largest + 2, height + 2 * (height > 1), 1}));
    EXPECT_EQ(probe(target, 0, 2 * largest + 2, 6, 1), (Sizes{0, 0, 0}));
    // The limit halves with each level, because a level 1 of the full size would belong to a level
    // 0 twice as large.
    EXPECT_EQ(probe(target, 1, largest / 2, 4, 0), (Sizes{largest / 2, height, 0}));
    EXPECT_EQ(probe(target, 1, largest, 4, 0), (Sizes{0, 0, 0}));
  }
  EXPECT_EQ(probe(GL_PROXY_TEXTURE_2D, 0, 4, 2 * largest, 0), (Sizes{0, 0, 0}));
  for (const GLsizei width : {largest, 2 * largest}) {
    // The size is one row of blocks at 8 bytes for each 4 texels. A proxy reads no texels, so the
    // null pointer will do.
    GL_EXTENSION(glCompressedTexImage2DARB)
    (GL_PROXY_TEXTURE_2D, 0, GL_COMPRESSED_RGB_QVTC_DXT1_EXT, width, 4, 0, width / 4 * 8, nullptr);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    EXPECT_EQ(level_parameter(GL_TEXTURE_WIDTH, 0, GL_PROXY_TEXTURE_2D), width == largest ? largest : 0);
  }

  // The real target still refuses the size, and keeps what it had.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2 * largest, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
  // Still the width of the 4 by 4 image loaded before the refused call.
  EXPECT_EQ(level_parameter(GL_TEXTURE_WIDTH), 4);
}

TEST_F(TextureImages, OneDimension) {
  start();
  glEnable(GL_TEXTURE_1D);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  const TexelImage patch = TexelImage::noise(5, 1, 3);
  for (int border : {0, 1}) {
    TexelImage image = TexelImage::noise(64 + 2 * border, 1);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB8, image.width, border, GL_RGBA, GL_UNSIGNED_BYTE, image.texels.data());
    // Offsets count from the interior, so -border is the first texel stored. In the expected
    // image, which includes the border, that is index 0.
    glTexSubImage1D(GL_TEXTURE_1D, 0, -border, 5, GL_RGBA, GL_UNSIGNED_BYTE, patch.texels.data());
    image.paste(0, 0, patch);
    EXPECT_EQ(read_image(0, GL_TEXTURE_1D).texels, image.texels);
    // With a border both rounds expect the software road; without one the first expects the chip.
    for (Road road : {border ? Road::software : Road::chip, Road::software}) {
      EXPECT_TRUE(shows(drawn_by(road,
                                 [] {
                                   draw_textured({0, 0, 64, 64}, {0, -3, 1, 5});
                                 }),
                        [&](int x, int) { return image.at(x + border, 0).rgb(); }));
    }
  }
}

TEST_F(TextureImages, CopiesTakeWhatWasDrawn) {
  start();
  use_texture(1);
  const TexelImage screen = load_noise(32, 64, 64);
  // Cuts the expected rectangle out of the noise, which fills the 64 by 64 window texel for pixel.
  const auto part = [&](int left, int bottom, int width, int height) {
    return TexelImage(width, height, [&](int x, int y) { return screen.at(left + x, bottom + y); });
  };
  draw_textured({0, 0, 64, 64});

  use_texture(2);
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 3, 5, 32, 16, 0);
  TexelImage image = part(3, 5, 32, 16);
  // Two columns and one row of the source lie outside the window. Only 4 by 6 texels are replaced,
  // starting at (12, 5), and those that the outside pixels would have covered are expected to
  // stay.
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 10, 4, -2, -1, 6, 7);  // partly outside the window
  image.paste(12, 5, part(0, 0, 4, 6));
  glCopyTexImage1D(GL_TEXTURE_1D, 0, GL_RGB8, 1, 9, 10, 1);
  // The offset of 2 is counted from after the border of 1, so the expected row is changed from
  // index 3.
  glCopyTexSubImage1D(GL_TEXTURE_1D, 0, 2, 40, 50, 3);
  TexelImage row = part(1, 9, 10, 1);
  row.paste(3, 0, part(40, 50, 3, 1));

  EXPECT_TRUE(holds(image));
  EXPECT_EQ(read_image(0, GL_TEXTURE_1D).texels, row.texels);
}

TEST_F(TextureImages, BadArgumentsAreRefusedInOrder) {
  start();
  use_texture(1);
  const TexelImage image = load_noise(32, 8, 8);
  static uint8_t bytes[1024];
  static GLint out;
  // As constants, these can be used in the lambdas without a capture, which a conversion to a
  // function pointer does not allow.
  constexpr GLenum t2 = GL_TEXTURE_2D, rgb = GL_RGB, ub = GL_UNSIGNED_BYTE;
  // Several calls are wrong in more than one way, and the expected error shows which check comes
  // first: a bad target before a border of 2, that border before a format and type of 0, and an
  // internal format of 5 before a size of 3 by 3. The extreme integers check that negative sizes
  // and overflowing sums are refused. A level of 11 is the last allowed, and only 1 by 1 fits it,
  // since 2048 halves to 1 in eleven steps.
  const std::pair<GLenum, void (*)()> cases[] = {
      {GL_INVALID_ENUM, [] { glTexImage2D(GL_SHARED_TEXTURE_PALETTE_EXT, 0, 3, 4, 4, 2, rgb, ub, bytes); }},
      {GL_INVALID_ENUM, [] { glTexImage1D(t2, 0, 3, 4, 0, rgb, ub, bytes); }},
      {GL_INVALID_VALUE, [] { glTexImage2D(t2, 0, 3, 8, 8, 2, 0, 0, bytes); }},
      {GL_INVALID_VALUE, [] { glTexImage2D(t2, -1, 3, 4, 4, 0, rgb, ub, bytes); }},
      {GL_INVALID_VALUE, [] { glTexImage2D(t2, 12, 3, 1, 1, 0, rgb, ub, bytes); }},
      {GL_INVALID_ENUM, [] { glTexImage2D(t2, 0, 3, 4, 4, 0, rgb, GL_BITMAP, bytes); }},
      {GL_INVALID_OPERATION, [] { glTexImage2D(t2, 0, 0, 4, 4, 0, rgb, GL_UNSIGNED_SHORT_4_4_4_4_EXT, bytes); }},
      {GL_INVALID_ENUM, [] { glTexImage2D(t2, 0, 3, 4, 4, 0, GL_DEPTH_COMPONENT, ub, bytes); }},
      {GL_INVALID_VALUE, [] { glTexImage2D(t2, 0, 3, 4, 4, 0, 0x83A0, ub, bytes); }},
      {GL_INVALID_VALUE, [] { glTexImage2D(t2, 0, 0x83A0, 4, 4, 0, GL_LUMINANCE, ub, bytes); }},
      {GL_INVALID_VALUE, [] { glTexImage2D(t2, 0, GL_COLOR_INDEX8_EXT, 4, 4, 0, rgb, ub, bytes); }},
      {GL_INVALID_VALUE, [] { glTexImage2D(t2, 0, GL_COMPRESSED_RGB_ARB, 4, 4, 0, GL_COLOR_INDEX, ub, bytes); }},
      {GL_INVALID_ENUM, [] { glTexImage2D(t2, 0, 5, 3, 3, 0, rgb, ub, bytes); }},
      {GL_INVALID_VALUE, [] { glTexImage2D(t2, 0, 3, 4, 5, 0, rgb, ub, bytes); }},
      {GL_INVALID_VALUE, [] { glTexImage2D(t2, 0, 3, INT32_MIN, 4, 1, rgb, ub, bytes); }},
      {GL_INVALID_VALUE, [] { glTexImage2D(t2, 11, 3, 2, 1, 0, rgb, ub, bytes); }},
      {GL_NO_ERROR, [] { glTexImage2D(t2, 11, 3, 1, 1, 0, rgb, ub, bytes); }},
      {GL_INVALID_ENUM, [] { glTexSubImage2D(GL_PROXY_TEXTURE_2D, 0, 0, 0, 1, 1, rgb, ub, bytes); }},
      {GL_INVALID_ENUM, [] { glTexSubImage2D(t2, 0, 0, 0, 1, 1, GL_INTENSITY, ub, bytes); }},
      {GL_INVALID_VALUE, [] { glTexSubImage2D(t2, -1, 0, 0, 1, 1, rgb, ub, bytes); }},
      {GL_INVALID_OPERATION, [] { glTexSubImage2D(t2, 1, 0, 0, 1, 1, rgb, ub, bytes); }},
      {GL_INVALID_VALUE, [] { glTexSubImage2D(t2, 0, -1, 0, 1, 1, rgb, ub, bytes); }},
      {GL_INVALID_VALUE, [] { glTexSubImage2D(t2, 0, 4, 4, 1, -1, rgb, ub, bytes); }},
      {GL_INVALID_VALUE, [] { glTexSubImage2D(t2, 0, INT32_MAX, 0, INT32_MAX, 1, rgb, ub, bytes); }},
      {GL_INVALID_ENUM, [] { glCopyTexImage2D(t2, 0, 3, 0, 0, 4, 4, 0); }},
      {GL_INVALID_ENUM, [] { glCopyTexImage2D(GL_PROXY_TEXTURE_2D, 0, rgb, 0, 0, 4, 4, 0); }},
      {GL_INVALID_VALUE, [] { glCopyTexSubImage2D(t2, 0, 5, 0, 0, 0, 4, 4); }},
      {GL_INVALID_ENUM, [] { glGetTexImage(GL_PROXY_TEXTURE_2D, 0, rgb, ub, bytes); }},
      {GL_INVALID_OPERATION, [] { glGetTexImage(t2, 0, GL_RGBA, GL_UNSIGNED_BYTE_3_3_2_EXT, bytes); }},
      {GL_INVALID_VALUE, [] { glGetTexLevelParameteriv(t2, 12, GL_TEXTURE_WIDTH, &out); }},
      {GL_INVALID_OPERATION, [] { glGetTexLevelParameteriv(t2, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE_ARB, &out); }},
  };
  for (const auto& c : cases) {
    c.second();
    // The error is read after each call, so one case cannot leave its error for the next. The
    // pointer difference is the index of the case.
    EXPECT_EQ(glGetError(), c.first) << "case " << &c - cases;
  }
  EXPECT_TRUE(holds(image));
}

TEST_F(TextureImages, AFailedAllocationLeavesTheOldImage) {
  start();
  use_texture(1);
  const TexelImage old_image = load_noise(16, 8, 8);
  const TexelImage new_image(16, 16, white);
  // Makes the first allocation fail, then the second, and so on, until the call gets through
  // without reaching the one that would fail. If it made three, n = 1 to 3 would fail and n = 4
  // would end the loop.
  for (unsigned n = 1;; ++n) {
    zsim_fail_allocation(n);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB_ARB, 16, 16, 0, GL_ABGR_EXT, GL_UNSIGNED_BYTE,
                 new_image.texels.data());
    // A remainder above zero means that the nth allocation never came, so the upload was complete.
    // The countdown is also ended here, before the checks below can allocate anything.
    if (zsim_fail_allocation(0) > 0) break;
    ASSERT_EQ(glGetError(), GL_OUT_OF_MEMORY);
    // The old image is 8 by 8 and the new one 16 by 16, so both its size and its texels must have
    // outlived the failure.
    ASSERT_TRUE(holds(old_image));
  }
  // The new image is kept in compressed blocks, so it gets the tolerance that goes with them.
  EXPECT_TRUE(holds(new_image, 0, 8));
}

}  // namespace
