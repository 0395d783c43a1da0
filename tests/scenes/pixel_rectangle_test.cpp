// Where pixel rectangles land: zoom, clipping, overlapping copies, and the ways into a 16-bit buffer.
#include <climits>
#include <cmath>

#include "support/pixels.h"

namespace {

constexpr int size = 24;

// The source pixel that covers the centre of a window pixel, or -1.
int source_at(int pixel, double raster, double zoom, int count) {
  // The centre of the pixel, measured from the raster position in source pixels. With raster 3 and
  // zoom 2, window pixel 5 gives (5.5 - 3) / 2 = 1.25, so column 1. A zoom of 0 gives an infinity
  // or a NaN.
  const double along = (pixel + 0.5 - raster) / zoom;
  // The two roundings differ when a centre lies exactly on an edge between source pixels. In both
  // directions the lower edge in the window belongs to the source pixel. With raster 3.5, zoom 1
  // puts column 0 on pixel 3, and zoom -1 puts it on pixel 2, where ceil(1) - 1 is 0.
  const double source = zoom > 0 ? std::floor(along) : std::ceil(along) - 1;
  // The range is checked while the value is still a double, because converting an infinity, a NaN
  // or a huge value to int is undefined. NaN fails both comparisons and gives -1.
  return source >= 0 && source < count ? int(source) : -1;
}

// On a tie a row goes the other way, unless the image shrinks.
int source_row_at(int pixel, double raster, double zoom, int count) {
  // The small shift pushes a centre that lies on an edge over to the other side. With raster 4.5
  // and zoom 1, pixel 4 falls just short of row 0 and pixel 5 shows it, whereas source_at alone
  // would choose pixel 4.
  return source_at(pixel, raster + (std::abs(zoom) >= 1 ? 1e-6 : 0), zoom, count);
}

TEST_F(Pixels, ZoomedImageCoversThePixelCentres) {
  // The positions and factors are chosen for their edges: centres on ties, mirroring, images that
  // start outside the window, a zoom of 0 that must draw nothing, and sources far larger than the
  // window. At 70012 times the width from -70000, column 0 ends at 12 and column 1 fills the rest.
  const struct {
    float x, y, zoom_x, zoom_y;
    int width = 9, height = 7;
  } cases[] = {
      {3, 4, 1, 1},
      {3.5f, 4.5f, 1, 1},
      {3, 4, 2, 3},
      {3, 4, 0.5f, 0.5f},
      {15, 14, -1, -1},
      {-5.25f, -3, 2.5f, 1.75f},
      {30, 29.5f, -3, -2.25f},
      {10.5f, 9.5f, -0.375f, 0.75f},
      {3, 20, 1, -0.5f},
      {-9, 4, 1, 1},
      {3, 4, 0, 1},
      {-70000, 12, 70012, -1e9f},
      {-3, 4, 1 / 256.0f, 1, 7000, 2},
      {5, -2, 1, 1 / 128.0f, 2, 3000},
  };
  // It leaves a border on all four sides of the window, columns 1 to 21 and rows 2 to 20 being
  // inside, so a pixel drawn past the scissor lands on black and is seen.
  constexpr Box scissor{1, 2, 21, 19};
  for (bool bottom_up : {false, true}) {
    start_either_way(bottom_up, size, size);
    glScissor(scissor.x, scissor.y, scissor.width, scissor.height);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "case " << &c - cases << ", bottom up " << bottom_up);
      // glClear obeys the scissor too. The test has to be off here, or the border would never be
      // cleared to the black that is expected there.
      glDisable(GL_SCISSOR_TEST);
      clear_to(black);
      glEnable(GL_SCISSOR_TEST);
      move_raster_to(c.x, c.y);
      glPixelZoom(c.zoom_x, c.zoom_y);
      draw_pattern(c.width, c.height);
      EXPECT_TRUE(shows(picture(), [&](int x, int y) {
        const int column = source_at(x, c.x, c.zoom_x, c.width), row = source_row_at(y, c.y, c.zoom_y, c.height);
        return scissor.holds(x, y) && column >= 0 && row >= 0 ? pattern(column, row) : black;
      }));
    }
  }
}

TEST_F(Pixels, WildSizesAndPlacesTouchNothing) {
  start({.width = size, .height = size});
  clear_to(blue);
  // Four zero bytes serve as source and as destination. As a source they would show up black on
  // the blue window, and as a destination they have no room for even one GL_FLOAT pixel, which
  // takes 16 bytes.
  uint8_t pixel[4] = {};
  for (float place : {3e9f, -3e38f, INFINITY, NAN}) {
    move_raster_to(place, 1);
    glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glBitmap(8, 1, 0, 0, 0, 0, pixel);
    glCopyPixels(0, 0, size, size, GL_COLOR);
  }
  move_raster_to(0, 0);
  // Position plus size does not fit an int here, so a clip that adds them first would wrap. The
  // next box ends at INT_MIN + INT_MAX = -1, just left of the window.
  glReadPixels(INT_MAX, INT_MAX, INT_MAX, INT_MAX, GL_RGBA, GL_FLOAT, pixel);
  glReadPixels(INT_MIN, 0, INT_MAX, 1, GL_RGBA, GL_FLOAT, pixel);
  // What clipping adds to these skips would wrap them.
  for (GLenum name : {GL_PACK_SKIP_PIXELS, GL_UNPACK_SKIP_PIXELS}) glPixelStorei(name, INT_MAX);
  glReadPixels(-1, 0, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  move_raster_to(-1, 0);
  glDrawPixels(2, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  move_raster_to(0, 0);
  for (float zoom : {1.0f, -INFINITY, 1e-3f, NAN}) {
    glPixelZoom(zoom, zoom);
    // This box ends at row INT_MIN + 9 + INT_MAX = 8, so rows 0 to 7 are a real source. These
    // copies may draw, but they move blue onto blue, and the picture must stay one colour at every
    // zoom.
    glCopyPixels(-5, INT_MIN + 9, INT_MAX, INT_MAX, GL_COLOR);
    glCopyPixels(-5, -5, INT_MAX, INT_MAX, GL_COLOR);
  }
  EXPECT_TRUE(shows_only(picture(), blue));
}

// Reads a box that is larger than the window, and expects the pattern in the part that can be read.
void expect_clipped_read(const Box& readable) {
  // The box sticks out by 3 columns on the left, 4 on the right, 2 rows below and 3 above, so one
  // read tests the clip on all four sides.
  constexpr Box box{-3, -2, size + 7, size + 5};
  // The ones mark bytes that the read must leave alone. They are expected wherever `readable` does
  // not hold the window position.
  std::vector<uint8_t> bytes(box.width * box.height * 3, 1);
  // A row is 31 x 3 = 93 bytes. The default alignment of 4 would pad it to 96 and spoil the index
  // computed below.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(box.x, box.y, box.width, box.height, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
  const Picture read(box.width, box.height, [&](int x, int y) {
    const uint8_t* pixel = &bytes[(y * box.width + x) * 3];
    return Rgb{pixel[0], pixel[1], pixel[2]};
  });
  EXPECT_TRUE(shows(read, [&](int x, int y) {
    return readable.holds(x + box.x, y + box.y) ? pattern(x + box.x, y + box.y) : Rgb{1, 1, 1};
  }));
}

TEST_F(Pixels, ReadIsClippedOnEverySide) {
  for (bool bottom_up : {false, true}) {
    start_either_way(bottom_up, size, size);
    draw_pattern(size, size);
    glEnable(GL_SCISSOR_TEST);
    // The scissor limits drawing, not reading, so the whole window is still expected although one
    // pixel is left inside the scissor.
    glScissor(0, 0, 1, 1);
    expect_clipped_read({0, 0, size, size});
  }

  // The front buffer ends where the screen does.
  start({.x = -5, .y = 480 - size + 6, .width = size, .height = size});
  draw_pattern(size, size);
  // The window begins 5 columns left of the screen, and its top is at 462, so its last 6 rows lie
  // past row 480. Counted from the bottom left of the window, what remains starts at column 5 and
  // row 6.
  expect_clipped_read({5, 6, size - 5, size - 6});

  // The depth and the stencil buffer do not, whichever colour buffer is read.
  start({.x = -5, .width = size, .height = size, .double_buffered = true, .stencil_bits = 8});
  glClearStencil(0xFF);
  glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glReadBuffer(GL_FRONT);
  for (GLenum format : {GL_DEPTH_COMPONENT, GL_STENCIL_INDEX}) {
    // Column -1 is outside the window and keeps the 0. Column 0 is off the screen, yet it must
    // return the cleared value. Depth is cleared to its default of 1, which reads as 0xFF in a
    // byte.
    EXPECT_EQ(read_values<uint8_t>({-1, 0, 2, 1}, format, GL_UNSIGNED_BYTE), (std::vector<uint8_t>{0, 0xFF}));
  }
}

// A single-buffered window owns only its part of the screen, in every buffer, whichever side it leaves by.
TEST_F(Pixels, ReadLeavesAloneWhatTheWindowDoesNotOwn) {
  constexpr int screen_width = 96, screen_height = 64;
  struct Side {
    const char* name;
    Box window;  // on the screen, with row 0 at the bottom
  };
  const Side sides[] = {{"left", {-5, 20, size, size}},
                        {"right", {screen_width - size + 7, 20, size, size}},
                        {"top", {30, screen_height - size + 6, size, size}},
                        {"bottom", {30, -3, size, size}}};
  constexpr uint8_t untouched = 0x5A;
  const std::pair<GLenum, int> formats[] = {{GL_RGB, 3}, {GL_DEPTH_COMPONENT, 1}, {GL_STENCIL_INDEX, 1}};
  for (const Side& side : sides) {
    start({.display_width = screen_width,
           .display_height = screen_height,
           .x = side.window.x,
           .y = screen_height - side.window.y - side.window.height,
           .width = size,
           .height = size,
           .stencil_bits = 8});
    glClearColor(1, 1, 1, 1);
    glClearStencil(0xFF);
    // White, a depth of 1 and a stencil of 0xFF all read back as 0xFF, so a single expected value
    // does for the three formats.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    for (const auto& [format, components] : formats) {
      std::vector<uint8_t> values(size * size * components, untouched);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, size, size, format, GL_UNSIGNED_BYTE, values.data());
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          const int screen_x = side.window.x + x, screen_y = side.window.y + y;
          const bool owned = screen_x >= 0 && screen_x < screen_width && screen_y >= 0 && screen_y < screen_height;
          // The first component stands for the whole pixel. Pixels beyond the screen must keep the
          // filler, not receive a zero or a neighbour's value.
          ASSERT_EQ(values[(y * size + x) * components], owned ? 0xFF : untouched)
              << side.name << ", " << format << " at " << x << ", " << y;
        }
      }
    }
  }
}

TEST_F(Pixels, ReadWaitsForTheChipAndCopyCrossesBuffers) {
  start({.width = size, .height = size, .double_buffered = true});
  glDrawBuffer(GL_FRONT);
  clear_to(blue);
  glDrawBuffer(GL_BACK);
  clear_to(black);
  draw_box({2, 3, 4, 5}, red);
  glDrawBuffer(GL_FRONT);
  move_raster_to(10, 11);
  // The read buffer is still the back buffer, the default for a double-buffered window, while
  // drawing goes to the front. Nothing is finished between draw_box and this call, so the copy
  // itself has to see the red box.
  glCopyPixels(2, 3, 4, 5, GL_COLOR);
  // The screen is read next without going through GL, so the queued drawing must be complete by
  // then.
  glFinish();
  EXPECT_TRUE(shows_box(Picture(zsim::read_screen(zsim::window_rect(dc))), {10, 11, 4, 5}, red, blue));

  const auto blue_in_corner = [] { return read_values<uint8_t>({0, 0, 1, 1}, GL_BLUE, GL_UNSIGNED_BYTE)[0]; };
  EXPECT_EQ(blue_in_corner(), 0);
  // For reading, GL_LEFT means the front left buffer, which was cleared to blue; the back buffer
  // gave black just above.
  glReadBuffer(GL_LEFT);
  EXPECT_EQ(blue_in_corner(), 255);
}

TEST_F(Pixels, OverlappingCopyEqualsReadingAndDrawing) {
  constexpr Box source{-2, 3, 14, 16};  // two columns of it are outside, and draw nothing
  const float zooms[] = {1, -1, 2, -2.5f, 0.5f, -0.75f};
  for (bool bottom_up : {false, true}) {
    start_either_way(bottom_up, 16, size);
    for (float zoom : zooms) {
      // The source centre is (-2 + 7, 3 + 8) = (5, 11), and the raster position is set back from
      // the shifted centre by half the zoomed size. Zoom -2.5 with offset 1.25 starts at x = 5 +
      // 1.25 + 17.5 = 23.75 and runs to the left.
      for (float offset : {-3.0f, 0.0f, 1.25f}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", offset " << offset << ", bottom up " << bottom_up);
        glPixelZoom(1, 1);
        move_raster_to(0, 0);
        // Each copy spoils the picture, so the pattern is drawn again, at zoom 1 and from the
        // origin, before the next one.
        draw_pattern(16, size);
        // The middles of source and destination lie `offset` apart.
        const float x0 = 5 + offset - 7 * zoom, y0 = 11 + offset - 8 * zoom;
        glPixelZoom(zoom, zoom);
        move_raster_to(x0, y0);
        glCopyPixels(source.x, source.y, source.width, source.height, GL_COLOR);
        EXPECT_TRUE(shows(picture(), [&](int x, int y) {
          const int column = source_at(x, x0, zoom, source.width), row = source_row_at(y, y0, zoom, source.height);
          // Columns 0 and 1 of the source are x = -2 and -1, outside the window. The others must
          // show the pattern as it was before the copy, so a pixel that the copy has already
          // overwritten may not be read as source.
          return column >= 2 && row >= 0 ? pattern(source.x + column, source.y + row) : pattern(x, y);
        }));
      }
    }
  }
}

TEST_F(Pixels, ZoomedCopyOfDepthOrStencilEqualsReadingAndDrawing) {
  constexpr Box whole{0, 0, size, size}, source{3, 2, 14, 12};
  const struct {
    GLenum copied, format, type;
    int depth_bits;
  } buffers[] = {{GL_DEPTH, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 16},
                 {GL_DEPTH, GL_DEPTH_COMPONENT, GL_FLOAT, 32},
                 {GL_STENCIL, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, 16}};
  for (const auto& buffer : buffers) {
    start({.width = size, .height = size, .depth_bits = buffer.depth_bits, .stencil_bits = 8});
    glEnable(GL_DEPTH_TEST);
    // Depth is written only while the depth test is on. GL_ALWAYS lets each new value replace the
    // old one, whichever is nearer.
    glDepthFunc(GL_ALWAYS);
    // A source row is 14 pixels, which makes 14 bytes of stencil or 28 of short depth. Without
    // this the stencil rows would be taken as padded to 16 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The words are storage large enough for any of the three types. The same memory goes back to
    // glDrawPixels under buffer.type.
    const auto contents = [&](const Box& box) { return read_values<uint32_t>(box, buffer.format, buffer.type); };
    for (float zoom : {1.5f, -0.75f}) {
      const auto prepare = [&] {
        glPixelZoom(1, 1);
        move_raster_to(0, 0);
        glDrawPixels(size, size, buffer.format, GL_UNSIGNED_BYTE, pattern_image(size, size).data());
        glPixelZoom(zoom, -zoom);
        // This puts the middle of the result at (9, 9) for either zoom, while the middle of the
        // source is at (10, 8), so the two overlap. The vertical zoom has the opposite sign, so
        // one axis is mirrored each time.
        move_raster_to(9 - 7 * zoom, 9 + 6 * zoom);
        return contents(whole);
      };
      const auto before = prepare();
      glDrawPixels(source.width, source.height, buffer.format, buffer.type, contents(source).data());
      const auto drawn = contents(whole);
      // Without this check, a draw and a copy that both did nothing would agree and pass.
      EXPECT_NE(drawn, before);
      prepare();
      glCopyPixels(source.x, source.y, source.width, source.height, buffer.copied);
      EXPECT_EQ(contents(whole), drawn) << "buffer " << &buffer - buffers << ", zoom " << zoom;
    }
  }
}

// The window moves or is covered after the procedures have been picked.
TEST_F(Pixels, ImageKeepsToTheScreenAndToWhatIsVisible) {
  const RECT screen{0, 0, 96, 64};
  const struct {
    Box window, cover;
  } places[] = {{{-5, 47, size, size}, {}}, {{80, -9, size, size}, {}}, {{37, 19, size, size}, {42, 0, 5, 64}}};
  const std::vector<uint8_t> ones(size * size * 4, 255);
  for (const auto& [window, cover] : places) {
    // A depth image also colours its pixels, with the colour of the raster position, which is
    // white by default. All three formats therefore expect the same picture.
    for (GLenum format : {GL_RGB, GL_RGBA, GL_DEPTH_COMPONENT}) {
      start({.display_bits = 16, .display_width = 96, .display_height = 64, .width = size, .height = size});
      glDisable(GL_DITHER);
      glDrawPixels(size, size, format, GL_UNSIGNED_BYTE, ones.data());
      zsim::move_window(dc, window.x, 64 - size - window.y);
      if (cover.width) zsim::open_plain_window(cover.x, 0, cover.width, cover.height);
      // Wiping the screen after the move removes what the first image left, so any white found
      // later comes from the second one. Reading the whole screen then also shows pixels that
      // landed outside the window.
      zsim::fill_screen(screen, 0);
      glDrawPixels(size, size, format, GL_UNSIGNED_BYTE, ones.data());
      const auto expected = [&window = window, &cover = cover](int x, int y) {
        return window.holds(x, y) && !cover.holds(x, y) ? white : black;
      };
      EXPECT_TRUE(shows(Picture(zsim::read_screen(screen)), expected)) << window.x << ", " << format;
    }
  }
}

TEST_F(Pixels, ImageMeetsTextureFogAndDepthTest) {
  start({.width = 8, .height = 8});
  clear_to(black);
  glEnable(GL_DEPTH_TEST);
  draw_box({0, 0, 8, 1}, blue, 0.9f);
  const uint8_t texels[] = {0, 0, 0, 255, 0, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
  // The default minifying filter needs mipmaps. With a single level the texture would be
  // incomplete and texturing would have no effect.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glEnable(GL_TEXTURE_2D);
  const float fog_color[] = {0, 1, 0, 1};
  glFogfv(GL_FOG_COLOR, fog_color);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glEnable(GL_FOG);
  // The raster position takes the current texture coordinate when it is set, so this call must
  // come first. 1.5 / 2 = 0.75 selects the second texel, which removes green.
  glTexCoord4f(1.5f, 0, 0, 2);
  glRasterPos3f(0, 0, -0.25f);
  draw_pattern(8, 8);
  const auto expected = [](int x, int y) {
    // Linear fog runs from 0 to 1 by default, so a distance of 0.25 keeps 3/4 of the colour and
    // adds a quarter of the green fog, about 64. Row 0 stays blue because the box there wins the
    // depth test.
    return y == 0 ? blue : Rgb{pattern(x, y).red * 3 / 4, 64, pattern(x, y).blue * 3 / 4};
  };
  EXPECT_TRUE(shows(picture(), expected, {7}));
}

// The general path takes shorts; bytes take the direct writers where the state allows.
TEST_F(Pixels, Direct16BitWritersAgreeWithTheGeneralPath) {
  const struct {
    GLenum format;
    std::vector<GLenum> enables;
    float zoom = 1;
    void (*set_up)() = [] {};
    // False where the state must keep every pixel out of the back buffer: RGB has an alpha of 1,
    // which fails GL_LESS 0.4, and GL_NONE selects no buffer.
    bool draws = true;
  } cases[] = {
      {GL_RGB, {}},
      {GL_RGB, {GL_DITHER}, -1},
      {GL_RGBA, {GL_ALPHA_TEST}},
      {GL_ABGR_EXT, {GL_ALPHA_TEST}, -1},
      {GL_BGRA_EXT, {GL_ALPHA_TEST}},
      {GL_RGBA, {}},
      {GL_ABGR_EXT, {GL_DITHER}},
      {GL_BGRA_EXT, {GL_DITHER}, -1},
      {GL_RGB, {GL_FOG}},
      {GL_RGBA, {GL_TEXTURE_2D}},
      {GL_RGBA, {}, 1, [] { glPixelTransferf(GL_RED_SCALE, 0); }},
      {GL_RGB, {GL_ALPHA_TEST}, 1, [] { glAlphaFunc(GL_LESS, 0.4f); }, false},
      {GL_RGB, {}, 1, [] { glDrawBuffer(GL_FRONT_AND_BACK); }},
      {GL_RGB, {}, 1, [] { glDrawBuffer(GL_NONE); }, false},
  };
  start({.display_bits = 16, .width = 16, .height = 16, .double_buffered = true});
  glDisable(GL_DITHER);
  glAlphaFunc(GL_GREATER, 0.4f);
  glTranslatef(0, 0, -0.9f);
  const uint8_t texel[] = {255, 0, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
  std::vector<GLubyte> bytes;
  std::vector<GLushort> shorts;
  // Multiplying by 257 takes 255 to 65535, so both arrays hold the same fractions. In the formats
  // with alpha, alpha never equals 102, the byte value of the 0.4 limit, so no pixel depends on
  // how a tie is decided.
  for (int i = 0; i < 16 * 16 * 4; ++i) shorts.push_back(bytes.emplace_back(i * 47 % 256) * 257);

  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    const auto draw = [&](GLenum type, const void* pixels) {
      // Whatever a case enables or sets up is undone by the matching pop, so the cases do not
      // depend on each other's state.
      glPushAttrib(GL_ALL_ATTRIB_BITS);
      glDrawBuffer(GL_FRONT_AND_BACK);
      clear_to(blue);
      glDrawBuffer(GL_BACK);
      // It has to follow glDrawBuffer(GL_BACK), because two of the cases choose other buffers
      // here.
      c.set_up();
      for (GLenum capability : c.enables) glEnable(capability);
      // At zoom 1 the image covers columns -3 to 12 and rows 2 to 17; mirrored, columns 2 to 17
      // and rows -3 to 12. Either way it is clipped on two sides and some blue remains.
      move_raster_to(c.zoom > 0 ? -3 : 18, c.zoom > 0 ? 2 : 13);
      glPixelZoom(c.zoom, c.zoom);
      glDrawPixels(16, 16, c.format, type, pixels);
      glPopAttrib();
      const Picture front(zsim::read_screen(zsim::window_rect(dc)));
      return std::pair{front, picture()};
    };
    const auto [front, back] = draw(GL_UNSIGNED_BYTE, bytes.data());
    const auto [general_front, general_back] = draw(GL_UNSIGNED_SHORT, shorts.data());
    EXPECT_TRUE(same_picture(front, general_front, within_16_bits));
    // Exact equality is asked of the formats with alpha, except where the alpha test is the one
    // thing enabled. RGB and those cases may differ within the 16-bit tolerance.
    const bool rounds_alike = c.format != GL_RGB && c.enables != std::vector<GLenum>{GL_ALPHA_TEST};
    EXPECT_TRUE(rounds_alike ? same_picture(back, general_back) : same_picture(back, general_back, within_16_bits));
    EXPECT_EQ(back.count(blue) < 256, c.draws);
  }
}

TEST_F(Pixels, Direct16BitWritersTruncateOrDither) {
  start({.display_bits = 16, .width = 4, .height = 4, .double_buffered = true});
  const std::vector<uint8_t> grey(4 * 4 * 3, 15);
  const auto reds = [&] {
    glDrawPixels(4, 4, GL_RGB, GL_UNSIGNED_BYTE, grey.data());
    std::vector<uint32_t> words = zsim::read_back_buffer(dc).words;
    // Red is the top five bits of a 16-bit pixel.
    for (uint32_t& word : words) word >>= 11;
    return words;
  };
  // The matrix is tied to the window, so mirroring does not move it.
  move_raster_to(4, 4);
  glPixelZoom(-1, -1);
  // 15 x 31 + 17 m reaches 512 for every matrix entry m from 3 on.
  EXPECT_EQ(reds(), (std::vector<uint32_t>{1, 2, 1, 2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2}));
  glDisable(GL_DITHER);
  // 15 x 31 = 465, and 465 / 256 truncates to 1. Rounding 15 x 31 / 255 = 1.82 would give 2, so
  // the value tells the two apart.
  EXPECT_EQ(reds(), std::vector<uint32_t>(16, 1));
}

TEST_F(Pixels, ByteTablesFollowTheDisplayMode) {
  start({.display_bits = 16, .width = 8, .height = 8});
  // Drawing once in 16 bits before the mode changes makes the second image, from the same context,
  // run after state for the old depth has been in use.
  draw_pattern(8, 8);
  ASSERT_TRUE(zsim::change_display_mode({640, 480, 32}));
  clear_to(black);
  draw_pattern(8, 8);
  EXPECT_TRUE(shows(picture(), pattern));
}

}  // namespace
