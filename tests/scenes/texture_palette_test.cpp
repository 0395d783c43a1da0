// Colour tables and the textures that go through them.
#include "support/textured_scene.h"

namespace {

// The same enum is the switch for glEnable and the target that loads the table.
constexpr GLenum shared = GL_SHARED_TEXTURE_PALETTE_EXT;

// The width of `entries` is the number of table entries, and its texels are passed as RGBA bytes
// whatever the internal format keeps of them.
void set_table(GLenum target, const TexelImage& entries, GLenum internal_format = GL_RGBA) {
  GL_EXTENSION(glColorTableEXT)
  (target, internal_format, entries.width, GL_RGBA, GL_UNSIGNED_BYTE, entries.texels.data());
}

GLint table_parameter(GLenum target, GLenum name) {
  GLint value = -1;
  GL_EXTENSION(glGetColorTableParameterivEXT)(target, name, &value);
  return value;
}

// Starts every test with a paletted texture that holds each of the 256 indices once and has no
// table yet, so a wrong entry shows at a known texel.
class Palettes : public TexturedScene {
 protected:
  // Texel (x, y) has the index 16 y + x.
  void SetUp() override {
    start({.width = 16, .height = 16});
    use_texture(1);
    std::array<uint8_t, 256> indices;
    for (int i = 0; i < 256; ++i) indices[i] = i;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_COLOR_INDEX8_EXT, 16, 16, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, indices.data());
  }

  // The image expected through a table. Indices past its end wrap: with 4 entries, texel (5, 0)
  // has index 5 and shows entry 1. Of a table wider than 256, the entries from 256 on are never
  // reached.
  static TexelImage through(const TexelImage& table) {
    return {16, 16, [&](int x, int y) { return table.texels[(16 * y + x) % table.width]; }};
  }
};

TEST_F(Palettes, OwnAndSharedTablesOfAnyWidth) {
  // Without a table the indices have no colours, so the draw comes out white as if texturing were
  // off.
  const auto is_untextured = [&] { return road_shows(Road::chip, {16, 16, white}); };
  EXPECT_TRUE(is_untextured());
  const TexelImage own = TexelImage::noise(4, 1), common = TexelImage::noise(1024, 1, 1);
  set_table(GL_TEXTURE_2D, own);
  EXPECT_TRUE(holds(through(own)));
  // The switch alone decides which table counts. The shared one is still empty, so the texture's
  // own must not step in for it.
  glEnable(shared);
  EXPECT_TRUE(is_untextured());
  set_table(shared, common, GL_RGB8);
  EXPECT_TRUE(holds(through(common), 0, 7));
  // Loading the shared table must have left the texture's own untouched.
  glDisable(shared);
  EXPECT_TRUE(holds(through(own)));
}

// The picture is read after all three draws, so a palette overwritten in place while an earlier
// draw is still queued would recolour that draw's columns. The second table replaces the whole
// palette, the third change goes through a sub-table.
TEST_F(Palettes, ADrawKeepsThePaletteOfItsTime) {
  set_table(GL_TEXTURE_2D, {1, 1, red});
  draw_textured({0, 0, 4, 16});
  set_table(GL_TEXTURE_2D, {1, 1, green}, GL_RGB);
  draw_textured({4, 0, 4, 16});
  const GLfloat entry[] = {0, 0, 1};
  GL_EXTENSION(glColorSubTableEXT)(GL_TEXTURE_2D, 0, 1, GL_RGB, GL_FLOAT, entry);
  draw_textured({8, 0, 8, 16});
  EXPECT_TRUE(shows(picture(), [](int x, int) { return x < 4 ? red : x < 8 ? green : blue; }));
}

TEST_F(Palettes, SubTablesAndSubImagesChangeTheirPart) {
  TexelImage table = TexelImage::noise(256, 1);
  set_table(GL_TEXTURE_2D, table);
  // Puts the palette to use first, so that the sub-table has to change one that has already been
  // drawn with.
  draw_textured({0, 0, 1, 1});
  const TexelImage patch = TexelImage::noise(7, 1, 2);
  // Entries 249 to 255: the range ends exactly at the end of the table.
  GL_EXTENSION(glColorSubTableEXT)(GL_TEXTURE_2D, 249, 7, GL_RGBA, GL_UNSIGNED_BYTE, patch.texels.data());
  table.paste(249, 0, patch);
  const GLshort indices[] = {200, 201};
  // The offset is added to indices on their way in, so 200, 201 and the later byte 100 are stored
  // as 203, 204 and 103. It has to apply to shorts and bytes alike.
  glPixelTransferi(GL_INDEX_OFFSET, 3);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 5, 2, 2, 1, GL_COLOR_INDEX, GL_SHORT, indices);
  const GLubyte byte_index = 100;
  glTexSubImage2D(GL_TEXTURE_2D, 0, 7, 2, 1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, &byte_index);

  TexelImage expected = through(table);
  expected.at(5, 2) = table.texels[203];
  expected.at(6, 2) = table.texels[204];
  expected.at(7, 2) = table.texels[103];
  EXPECT_TRUE(holds(expected));
  TexelImage read(256, 1, black);
  GL_EXTENSION(glGetColorTableEXT)(GL_TEXTURE_2D, GL_RGBA, GL_UNSIGNED_BYTE, read.texels.data());
  EXPECT_EQ(read.texels, table.texels);
}

// As a palette animation changes the shared one.
TEST_F(Palettes, ASubTableReachesTheSharedPalette) {
  // The texture's own table is shorter than the shared one on purpose. The sub-table below covers
  // entries 2 to 4, which would be out of range if it were checked against these 4 entries.
  set_table(GL_TEXTURE_2D, TexelImage::noise(4, 1));
  TexelImage table = TexelImage::noise(8, 1, 1);
  set_table(shared, table);
  glEnable(shared);
  draw_textured({0, 0, 1, 1});
  const TexelImage patch = TexelImage::noise(3, 1, 2);
  GL_EXTENSION(glColorSubTableEXT)(shared, 2, 3, GL_RGBA, GL_UNSIGNED_BYTE, patch.texels.data());
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  table.paste(2, 0, patch);
  EXPECT_TRUE(holds(through(table)));
  TexelImage read(8, 1, black);
  GL_EXTENSION(glGetColorTableEXT)(shared, GL_RGBA, GL_UNSIGNED_BYTE, read.texels.data());
  EXPECT_EQ(read.texels, table.texels);
}

TEST_F(Palettes, ACopiedTableTakesEffect) {
  const TexelImage table = TexelImage::noise(16, 1);
  set_table(GL_TEXTURE_2D, table);
  // With 16 entries, index 16 y + x shows entry x, so each row of the window now holds the table
  // from left to right.
  draw_textured({0, 0, 16, 16});
  // Reads 8 pixels from (8, 3), which are entries 8 to 15. The new table is 8 wide, so index 9
  // wraps to its entry 1, the old entry 9.
  GL_EXTENSION(glCopyColorTableEXT)(GL_TEXTURE_2D, GL_RGBA, 8, 3, 8);
  EXPECT_TRUE(holds(through({8, 1, [&](int x, int) { return table.texels[8 + x]; }})));
}

TEST_F(Palettes, ABorderedTextureGoesThroughItsPalette) {
  const uint8_t luminance[] = {0, 0x80};
  GL_EXTENSION(glColorTableEXT)(GL_TEXTURE_2D, GL_LUMINANCE, 2, GL_LUMINANCE, GL_UNSIGNED_BYTE, luminance);
  // The border has index 0, which is black, and the 2x2 interior has index 1. A border texel that
  // got into the drawn image would break the single colour.
  const uint8_t indices[4][4] = {{}, {0, 1, 1, 0}, {0, 1, 1, 0}, {}};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_COLOR_INDEX1_EXT, 4, 4, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, indices);
  draw_textured({0, 0, 16, 16});
  EXPECT_TRUE(shows_only(picture(), {0x84, 0x84, 0x84}));
}

TEST_F(Palettes, ProxiesAndBadArguments) {
  // Static, so that the captureless lambdas below can call them.
  static glColorTableEXT_fn table;
  static glColorSubTableEXT_fn sub_table;
  table = GL_EXTENSION(glColorTableEXT);
  sub_table = GL_EXTENSION(glColorSubTableEXT);
  static uint8_t bytes[64];
  constexpr GLenum t2 = GL_TEXTURE_2D, ub = GL_UNSIGNED_BYTE;
  // A proxy takes no entries and just records what a real table would get. Its alpha is reported
  // with 8 bits although the format names 4.
  table(GL_PROXY_TEXTURE_1D, GL_LUMINANCE4_ALPHA4, 64, GL_RGBA, ub, nullptr);
  EXPECT_EQ(table_parameter(GL_PROXY_TEXTURE_1D, GL_COLOR_TABLE_WIDTH_EXT), 64);
  EXPECT_EQ(table_parameter(GL_PROXY_TEXTURE_1D, GL_COLOR_TABLE_FORMAT_EXT), GL_LUMINANCE4_ALPHA4);
  EXPECT_EQ(table_parameter(GL_PROXY_TEXTURE_1D, GL_COLOR_TABLE_ALPHA_SIZE_EXT), 8);
  // A table too large for the proxy is reported by a width of 0 and not by an error. The first
  // case below would pick up an error left here.
  table(GL_PROXY_TEXTURE_1D, GL_RGBA, 4096, GL_RGBA, GL_FLOAT, nullptr);
  EXPECT_EQ(table_parameter(GL_PROXY_TEXTURE_1D, GL_COLOR_TABLE_WIDTH_EXT), 0);

  // The order matters: the second case leaves a table of 4 entries, against which the later ones
  // are judged. Start 3 with count 2 ends at 5, past it, and twice INT32_MAX must not wrap round
  // to a small sum. A width of 3 is refused for not being a power of two.
  const std::pair<GLenum, void (*)()> cases[] = {
      {GL_NO_ERROR, [] { table(t2, GL_RGB, 0, GL_RGB, ub, bytes); }},
      {GL_NO_ERROR, [] { table(t2, GL_RGB, 4, GL_RGB, ub, bytes); }},
      {GL_INVALID_ENUM, [] { table(t2, 3, 4, GL_RGB, ub, bytes); }},
      {GL_INVALID_VALUE, [] { table(t2, GL_RGB, 3, GL_RGB, ub, bytes); }},
      {GL_TABLE_TOO_LARGE_EXT, [] { table(t2, GL_RGBA, 1 << 30, GL_RGB, GL_FLOAT, bytes); }},
      {GL_INVALID_ENUM, [] { table(t2, GL_RGB, 4, GL_COLOR_INDEX, ub, bytes); }},
      {GL_INVALID_ENUM, [] { sub_table(GL_PROXY_TEXTURE_2D, 0, 1, GL_RGB, ub, bytes); }},
      {GL_INVALID_VALUE, [] { sub_table(t2, 3, 2, GL_RGB, ub, bytes); }},
      {GL_INVALID_VALUE, [] { sub_table(t2, INT32_MAX, INT32_MAX, GL_RGB, ub, bytes); }},
      {GL_INVALID_ENUM,
       [] {
         GL_EXTENSION(glCopyColorTableEXT)
         (GL_PROXY_TEXTURE_2D, GL_RGB, 0, 0, 4);
       }},
      {GL_INVALID_ENUM,
       [] {
         GL_EXTENSION(glGetColorTableEXT)
         (GL_PROXY_TEXTURE_2D, GL_RGB, ub, bytes);
       }},
      {GL_INVALID_ENUM, [] { table_parameter(t2, GL_TEXTURE_WIDTH); }},
      {GL_INVALID_OPERATION, [] { glTexSubImage2D(t2, 0, 0, 0, 1, 1, GL_RGB, ub, bytes); }},
      {GL_INVALID_OPERATION, [] { glBegin(GL_POINTS), table(t2, GL_RGB, 8, GL_RGB, ub, bytes), glEnd(); }},
      {GL_INVALID_OPERATION, [] { glBegin(GL_POINTS), sub_table(t2, 0, 1, GL_RGB, ub, bytes), glEnd(); }},
  };
  for (const auto& c : cases) {
    c.second();
    EXPECT_EQ(glGetError(), c.first) << "case " << &c - cases;
  }
  // Neither the refused tables nor the one of 8 entries between glBegin and glEnd may have
  // replaced the table of 4.
  EXPECT_EQ(table_parameter(t2, GL_COLOR_TABLE_WIDTH_EXT), 4);
}

}  // namespace
