// glBitmap, by the chip and by both software procedures.
#include <cmath>

#include "support/pixels.h"

namespace {

// Thirteen columns is no multiple of eight, so each row ends inside its second byte.
constexpr int width = 13, height = 6;
// False outside the 13 by 6 box, so a test can pass any window pixel less the glyph's origin and
// get background for the rest. In the bottom row (0, 0) and (1, 0) are set, while (2, 0) gives 4
// and is clear.
bool glyph_has(int x, int y) { return x >= 0 && x < width && y >= 0 && y < height && (x * x + 3 * y + x * y) % 5 < 3; }

// With `skip`, the glyph lies inside a larger image of set bits, lowest bit first. It ends with its last byte.
std::vector<uint8_t> glyph_bits(int skip = 0) {
  // The unpack state set here outlives the call, and the glBitmap that takes these bytes depends
  // on it. In glBitmap(..., glyph_bits().data()) the argument is evaluated first, so the state is
  // in place when the bitmap is read.
  glPixelStorei(GL_UNPACK_LSB_FIRST, skip > 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, skip);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, skip);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, skip ? 35 : 0);
  // Rows are padded to the default alignment of 4: 35 bits take 5 bytes and become 8, 13 bits take
  // 2 and become 4.
  const int stride = skip ? 8 : 4;
  // The last row has no padding, so a reader that fetches whole rows runs past the vector. A skip
  // of 11 gives 16 * 8 + 3 = 131 bytes.
  std::vector<uint8_t> bytes((skip + height - 1) * stride + (skip + width + 7) / 8, 0xFF);
  for (int i = 0; i < width * height; ++i) {
    const int x = i % width + skip, y = i / width + skip;
    // Every bit starts set and is visited once, so the exclusive or clears it. With a skip of 3,
    // the clear pixel (2, 0) is column 5 of row 3: bit 0x20 of byte 24.
    if (!glyph_has(i % width, i / width)) bytes[y * stride + x / 8] ^= skip ? 1 << x % 8 : 0x80 >> x % 8;
  }
  return bytes;
}

// Each set of enables leads to one procedure on a 16-bit display.
struct Procedure {
  const char* name;
  std::vector<GLenum> enables;

  // Both capabilities go off first, since GL_DITHER is on by default and an earlier procedure may
  // have left either one on.
  void use() const {
    for (GLenum capability : {GL_STENCIL_TEST, GL_DITHER}) glDisable(capability);
    for (GLenum capability : enables) glEnable(capability);
  }
};
const Procedure procedures[] = {
    {"points", {}}, {"direct", {GL_STENCIL_TEST}}, {"general", {GL_STENCIL_TEST, GL_DITHER}}};

using Bitmaps = Pixels;

TEST_F(Bitmaps, AllProceduresHitTheSamePixels) {
  const struct {
    float x, y, xorig, yorig;
    int skip;
  } cases[] = {{7, 9, 0, 0, 0}, {6.75f, 8.5f, 1.5f, -0.75f, 11}, {5, 5, 9.5f, 7, 3}, {19, 19, -2, -6, 0}};
  constexpr Box scissor{1, 0, 29, 29};
  start({.display_bits = 16, .width = 32, .height = 32, .double_buffered = true});
  glScissor(scissor.x, scissor.y, scissor.width, scissor.height);
  // None of this concerns a bitmap.
  use_pixel_coordinates(20, 20);
  glPointSize(5);
  glPixelZoom(2, 2);
  glCullFace(GL_FRONT_AND_BACK);
  glEnable(GL_CULL_FACE);

  for (const Procedure& procedure : procedures) {
    procedure.use();
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << procedure.name << " " << &c - cases);
      // The clear must reach beyond the scissor box, because the expected picture is blue there as
      // well.
      glDisable(GL_SCISSOR_TEST);
      clear_to(blue);
      glEnable(GL_SCISSOR_TEST);
      const uint64_t before = chip_triangles();
      glColor3f(1, 1, 0);
      glRasterPos2f(c.x, c.y);
      // The raster position takes the current colour with it. The red set afterwards must not
      // show, so the glyph is expected in yellow.
      glColor3f(1, 0, 0);
      glBitmap(width, height, c.xorig, c.yorig, 0, 0, glyph_bits(c.skip).data());
      const uint64_t triangles = chip_triangles() - before;

      // An origin left of the window needs floor, not a cast: 5 - 9.5 = -4.5 starts the glyph at
      // -5, where truncation would give -4.
      const int left = std::floor(c.x - c.xorig), bottom = std::floor(c.y - c.yorig);
      const Picture result = picture();
      EXPECT_TRUE(shows(result, [&](int x, int y) {
        return scissor.holds(x, y) && glyph_has(x - left, y - bottom) ? yellow : blue;
      }));
      // The chip draws two triangles for each glyph pixel that the scissor leaves, and none for
      // those cut away. Zero shows that the software procedures leave the chip's triangles alone.
      EXPECT_EQ(triangles, procedure.enables.empty() ? 2u * result.count(yellow) : 0);
    }
  }
}

TEST_F(Bitmaps, ReachBeyondAViewportThatStillBoundsWhatFollows) {
  // The vertex at 14 of 16 lands at 4 + 14 * 8 / 16 = 11, so a point of size 4 covers 9 to 12. The
  // viewport ends after 11.
  constexpr Box viewport{4, 4, 8, 8}, point{9, 9, 4, 4};
  for (const Procedure& procedure : procedures) {
    start({.display_bits = 16, .width = 16, .height = 16, .double_buffered = true});
    procedure.use();
    clear_to(blue);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glPointSize(point.width);
    // The glyph starts at window pixel (1, 1), the viewport's corner at 4 less 3, and so crosses
    // the viewport's left and lower edges.
    move_raster_to(-3, -3);
    glBitmap(width, height, 0, 0, 0, 0, glyph_bits().data());
    glBegin(GL_POINTS), glColor3f(1, 0, 0), glVertex2f(14, 14), glEnd();
    const bool chip = procedure.enables.empty();  // only it cuts points at the viewport
    EXPECT_TRUE(shows(picture(), [&](int x, int y) {
      return point.holds(x, y) && (!chip || viewport.holds(x, y)) ? red : glyph_has(x - 1, y - 1) ? white : blue;
    })) << procedure.name;
  }
}

TEST_F(Bitmaps, RasterPositionAdvancesTheSameWayOnEitherRowOrder) {
  for (bool bottom_up : {false, true}) {
    start_either_way(bottom_up, 47, 29);
    clear_to(black);
    glRasterPos2i(3, 7);
    // The y origin of 1 lowers each glyph but not the raster position: glyphs start at (3, 6),
    // (17, 12) and (31, 18), while the position ends at 3 + 3 * 14 = 45 and 7 + 3 * 6 = 25.
    for (int i = 0; i < 3; ++i) glBitmap(width, height, 0, 1, 14, 6, glyph_bits().data());
    EXPECT_TRUE(shows(picture(), [](int x, int y) {
      return glyph_has(x - 3, y - 6) || glyph_has(x - 17, y - 12) || glyph_has(x - 31, y - 18) ? white : black;
    }));
    float position[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
    EXPECT_NEAR(position[0], 45, 1e-3);
    EXPECT_NEAR(position[1], 25, 1e-3);
  }
}

// The default shininess of 0 gives the highlight its full strength. Kept apart as a secondary
// colour, green must still be added to the red, which makes the glyph yellow.
void light_red_with_green_highlight() {
  constexpr float diffuse[] = {1, 0, 0, 1}, specular[] = {0, 1, 0, 1};
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL_EXT, GL_SEPARATE_SPECULAR_COLOR_EXT);
}

TEST_F(Bitmaps, AllProceduresTakeTextureFogAndFragmentOperations) {
  start({.display_bits = 16, .width = 16, .height = 8, .double_buffered = true});
  const uint8_t texel[] = {255, 0, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  // Each case names the glyph's colour in both buffers; front stays blue unless the case draws
  // there. Examples are the magenta texel times yellow, which leaves red, and fog halfway between
  // its default 0 and 1, which halves yellow to 128. Fog enabled after the raster position must
  // still apply.
  const struct {
    void (*set_up)();
    Rgb back, front = blue;
    void (*after_raster_position)() = [] {};
  } cases[] = {
      {[] { glEnable(GL_TEXTURE_2D); }, red},
      {[] { glEnable(GL_FOG); }, {128, 128, 0}},
      {[] {}, {128, 128, 0}, blue, [] { glEnable(GL_FOG); }},
      {light_red_with_green_highlight, yellow},
      {[] { glEnable(GL_DEPTH_TEST), glDepthFunc(GL_GREATER); }, blue},
      {[] { glEnable(GL_BLEND), glBlendFunc(GL_ONE, GL_ONE); }, white},
      {[] { glEnable(GL_ALPHA_TEST), glAlphaFunc(GL_LESS, 0.5f); }, blue},
      {[] { glColorMask(true, false, false, true); }, {255, 0, 255}},
      {[] { glEnable(GL_COLOR_LOGIC_OP), glLogicOp(GL_XOR); }, white},
      {[] { glDrawBuffer(GL_FRONT_AND_BACK); }, yellow, yellow},
      {[] { glDrawBuffer(GL_FRONT); }, blue, yellow},
      {[] { glDrawBuffer(GL_NONE); }, blue},
  };
  for (const Procedure& procedure : procedures) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << procedure.name << " " << &c - cases);
      // Each case starts from the same state; without the push and pop, one case's set-up would
      // carry over into the next.
      glPushAttrib(GL_ALL_ATTRIB_BITS);
      // Both buffers turn blue so that a stray write to either shows up. Drawing then returns to
      // the back buffer before the set-up, which may choose another.
      glDrawBuffer(GL_FRONT_AND_BACK);
      clear_to(blue);
      glDrawBuffer(GL_BACK);
      procedure.use();
      c.set_up();
      glColor3f(1, 1, 0);
      glRasterPos3f(0, 0, -0.5f);
      c.after_raster_position();
      glBitmap(width, height, 0, 0, 0, 0, glyph_bits().data());
      glPopAttrib();
      // The front buffer is read straight from the screen, past OpenGL, so the drawing has to be
      // finished first.
      glFinish();
      const auto glyph_in = [](Rgb color) { return [=](int x, int y) { return glyph_has(x, y) ? color : blue; }; };
      EXPECT_TRUE(shows(Picture(zsim::read_screen(zsim::window_rect(dc))), glyph_in(c.front), within_16_bits));
      EXPECT_TRUE(shows(picture(), glyph_in(c.back), within_16_bits));
    }
  }
}

TEST_F(Bitmaps, SoftwareDithersThemAsItDoesPolygons) {
  start({.display_bits = 16, .width = width, .height = height, .double_buffered = true});
  glEnable(GL_STENCIL_TEST);
  // These components fall between the levels of a 16-bit pixel, so dithering gives a pattern. The
  // bitmap must repeat it at the same window positions, not start it afresh at the glyph's corner.
  draw_box({0, 0, width, height}, {100, 50, 3});
  const Picture dithered = picture();
  clear_to(black);
  glRasterPos2i(0, 0);
  glBitmap(width, height, 0, 0, 0, 0, glyph_bits().data());
  EXPECT_TRUE(shows(picture(), [&](int x, int y) { return glyph_has(x, y) ? dithered.at(x, y) : black; }));
}

TEST_F(Bitmaps, CoveringWindowIsLeftAlone) {
  for (const Procedure& procedure : procedures) {
    SCOPED_TRACE(procedure.name);
    start({.display_bits = 16, .width = 16, .height = 8});
    clear_to(blue);
    glFinish();
    // The window's left edge is at 37 on the screen, so the cover hides columns 5 to 8. Its red is
    // painted after glFinish, lest a late clear overwrite it.
    zsim::fill_screen(zsim::window_rect(zsim::open_plain_window(37 + 5, 0, 4, 100)), 0xF800);
    procedure.use();
    glRasterPos2i(0, 0);
    glBitmap(width, height, 0, 0, 0, 0, glyph_bits().data());
    EXPECT_TRUE(shows(picture(), [](int x, int y) { return x >= 5 && x < 9 ? red : glyph_has(x, y) ? white : blue; }));
  }
}

TEST_F(Bitmaps, SteadyTextAndImagesNeitherAllocateNorStallTheChip) {
  start({.double_buffered = true});
  const std::vector<uint8_t> bits = glyph_bits(3);
  const auto write = [&] {
    for (int line = 0; line < 3; ++line) {
      glRasterPos2i(0, 8 * line);
      for (int i = 0; i < 4; ++i) glBitmap(1, 1, 0, 0, 14, 0, bits.data());
    }
  };
  write();
  // The flush hands over the first round's work before the count is read; otherwise the second
  // round could be charged with it.
  const uint64_t submissions = (glFlush(), zsim_counters().submissions);
  zsim_fail_allocation(1);
  write();
  EXPECT_EQ(zsim_counters().submissions, submissions);

  glPixelZoom(1.5f, -2);
  glPixelTransferf(GL_RED_SCALE, 0.5f);
  glCopyPixels(0, 0, 8, 8, GL_COLOR);
  // The unpack state of glyph_bits(3) still holds: rows of 35 pixels take 108 bytes, and 3 rows
  // and 3 pixels are skipped. The 2 by 2 image thus ends at byte 4 * 108 + 15 = 447, within the
  // vector.
  const std::vector<uint8_t> image(1024);
  glDrawPixels(2, 2, GL_RGB, GL_UNSIGNED_BYTE, image.data());
  read_values<float>({0, 0, 4, 4}, GL_LUMINANCE, GL_FLOAT);
  // The result of 1 means that the failure armed above is still waiting: no allocation has used it
  // up.
  EXPECT_EQ(zsim_fail_allocation(0), 1u);
}

}  // namespace
