// The pixel state, and the checks of the pixel commands.
#include <cmath>

#include "support/pixels.h"

namespace {

float get(GLenum name) {
  // If the query is refused, this value stays, and it matches no expected value in the table.
  float value = -99;
  glGetFloatv(name, &value);
  return value;
}

TEST_F(Pixels, SettersRoundCheckAndKeepTheOldValue) {
  start();
  // The setters share one signature so that a table can hold them. This one and read_buffer ignore
  // the name, which then serves only to query the result.
  const auto zoom = [](GLenum, float factor) { glPixelZoom(factor, 1); };
  const auto read_buffer = [](GLenum, float mode) { glReadBuffer(GLenum(mode)); };
  const auto store = [](GLenum name, float value) { glPixelStoref(name, value); };
  const auto transfer = [](GLenum name, float value) { glPixelTransferf(name, value); };
  // The rows run in order on one context, and a refused row expects the value that an earlier row
  // or the default left. Halves round away from zero: 2.5 becomes 3 and -1.5 becomes -2, so -0.5
  // becomes -1 and is refused as negative. Booleans are not rounded: 0.25 counts as true. A zoom
  // of 1.0001 reads back as 2049 / 2048, while -2.5, 0 and 1e6 come back unchanged.
  const struct {
    void (*set)(GLenum, float);
    GLenum name;
    float value, expected;
    GLenum error = GL_NO_ERROR;
  } cases[] = {
      {store, GL_UNPACK_SWAP_BYTES, 0.25f, 1},
      {store, GL_PACK_LSB_FIRST, -3, 1},
      {store, GL_UNPACK_ALIGNMENT, 2.4f, 2},
      {store, GL_UNPACK_ALIGNMENT, 7.5f, 8},
      {store, GL_PACK_ALIGNMENT, 3, 4, GL_INVALID_VALUE},
      {store, GL_PACK_ALIGNMENT, 16, 4, GL_INVALID_VALUE},
      {store, GL_PACK_SKIP_ROWS, 2.5f, 3},
      {store, GL_PACK_SKIP_ROWS, -0.5f, 3, GL_INVALID_VALUE},
      {store, GL_MAP_COLOR, 1, 0, GL_INVALID_ENUM},
      {transfer, GL_MAP_STENCIL, 0.1f, 1},
      {transfer, GL_MAP_STENCIL, NAN, 0},
      {transfer, GL_INDEX_SHIFT, -1.5f, -2},
      {transfer, GL_DEPTH_BIAS, -7, -7},
      {transfer, GL_ZOOM_X, 2, 1, GL_INVALID_ENUM},
      {zoom, GL_ZOOM_X, 1.0001f, 2049 / 2048.0f},
      {zoom, GL_ZOOM_X, 2049 / 2048.0f, 2050 / 2048.0f},
      {zoom, GL_ZOOM_X, -2.5f, -2.5f},
      {zoom, GL_ZOOM_X, 0, 0},
      {zoom, GL_ZOOM_X, 1e6f, 1e6f},
      {read_buffer, GL_READ_BUFFER, GL_LEFT, GL_LEFT},
      {read_buffer, GL_READ_BUFFER, GL_BACK, GL_LEFT, GL_INVALID_OPERATION},
      {read_buffer, GL_READ_BUFFER, GL_RIGHT, GL_LEFT, GL_INVALID_OPERATION},
      {read_buffer, GL_READ_BUFFER, GL_AUX0, GL_LEFT, GL_INVALID_OPERATION},
      {read_buffer, GL_READ_BUFFER, GL_FRONT_AND_BACK, GL_LEFT, GL_INVALID_ENUM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    c.set(c.name, c.value);
    // Fetching the error also clears it, so a refused row does not affect the next one.
    EXPECT_EQ(glGetError(), c.error);
    EXPECT_EQ(get(c.name), c.expected);
  }
}

TEST_F(Pixels, MapsConvertTheirEntriesBothWays) {
  start();
  // Index entries are rounded, to -2 and 3. Colour entries are clamped to 0..1 when stored, so
  // -0.2 and 1.7 come back as the two ends of the integer ranges.
  const float indices[] = {-1.5f, 2.5f}, colors[] = {-0.2f, 0.5f, 1.7f};
  glPixelMapfv(GL_PIXEL_MAP_I_TO_I, 2, indices);
  glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 3, colors);
  std::vector<float> floats(2);
  glGetPixelMapfv(GL_PIXEL_MAP_I_TO_I, floats.data());
  EXPECT_EQ(floats, (std::vector<float>{-2, 3}));
  std::vector<GLushort> shorts(3);
  glGetPixelMapusv(GL_PIXEL_MAP_R_TO_R, shorts.data());
  // Colours are scaled to the full range of the type: 0.5 x 65535 = 32767.5, which rounds up to
  // 0x8000.
  EXPECT_EQ(shorts, (std::vector<GLushort>{0, 0x8000, 0xFFFF}));
  std::vector<GLuint> ints(3);
  glGetPixelMapuiv(GL_PIXEL_MAP_R_TO_R, ints.data());
  EXPECT_EQ(ints, (std::vector<GLuint>{0, 0x80000000, 0xFFFFFFFF}));

  // I_TO_A is looked up by index but holds colours, so integers are scaled down on the way in:
  // 0x80000000 becomes about 0.5 and 0xFFFFFFFF becomes 1.
  glPixelMapuiv(GL_PIXEL_MAP_I_TO_A, 2, &ints[1]);
  glGetPixelMapfv(GL_PIXEL_MAP_I_TO_A, floats.data());
  EXPECT_NEAR(floats[0], 0.5f, 1e-6);
  EXPECT_EQ(floats[1], 1);
  glPixelMapusv(GL_PIXEL_MAP_S_TO_S, 2, &shorts[1]);
  glGetPixelMapuiv(GL_PIXEL_MAP_S_TO_S, ints.data());
  // Stencil entries are plain integers and are not scaled. The map has two entries, so the third
  // element keeps its value from the earlier query.
  EXPECT_EQ(ints, (std::vector<GLuint>{0x8000, 0xFFFF, 0xFFFFFFFF}));
}

TEST_F(Pixels, RefusedMapLeavesTheOldOne) {
  start();
  // As long as the largest size tried, so a call that wrongly accepted it would still read within
  // the array.
  const std::vector<float> values(131072, 0.25f);
  const float old_values[] = {1, 0.5f};
  for (GLenum map : {GL_PIXEL_MAP_I_TO_R, GL_PIXEL_MAP_G_TO_G}) {
    glPixelMapfv(map, 2, old_values);
    std::vector<int> sizes{-1, 0, 131072, 65537};
    // Maps looked up by an index need a power of two as their size. G_TO_G is looked up by a
    // colour and may have 3 entries.
    if (map == GL_PIXEL_MAP_I_TO_R) sizes.push_back(3);
    for (int size : sizes) {
      glPixelMapfv(map, size, values.data());
      EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE}) << size;
    }
    zsim_fail_allocation(1);
    glPixelMapfv(map, 65536, values.data());
    EXPECT_EQ(glGetError(), GLenum{GL_OUT_OF_MEMORY});
    // One element more than the old map has. The last 0 shows that the size was kept as well as
    // the values.
    std::vector<float> kept(3);
    glGetPixelMapfv(map, kept.data());
    EXPECT_EQ(kept, (std::vector<float>{1, 0.5f, 0}));
    // The same call now succeeds, so 65536 is an allowed size and the refusal before it came from
    // the allocation alone.
    glPixelMapfv(map, 65536, values.data());
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  }
  // Both the map, one past the last name, and the size are wrong. The error shows that the name is
  // checked first.
  glPixelMapfv(GL_PIXEL_MAP_A_TO_A + 1, -1, values.data());
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
}

TEST_F(Pixels, RectanglesCheckTheirArgumentsInOrder) {
  start();
  // Most rows hold more than one fault, and the error reported tells which check comes first. A
  // negative width wins over a format of 0, and a missing stencil buffer wins over a type of 0.
  // Colour indices can be drawn to this window but not read from it, hence the two error columns.
  const struct {
    int width;
    GLenum format, type, draw_error, read_error;
  } cases[] = {
      {-1, 0, 0, GL_INVALID_VALUE, GL_INVALID_VALUE},
      {1, GL_INTENSITY, GL_UNSIGNED_BYTE_3_3_2_EXT, GL_INVALID_ENUM, GL_INVALID_ENUM},
      {1, GL_STENCIL_INDEX, 0, GL_INVALID_OPERATION, GL_INVALID_OPERATION},
      {1, GL_COLOR_INDEX, 0, GL_INVALID_ENUM, GL_INVALID_OPERATION},
      {1, GL_COLOR_INDEX, GL_BITMAP, GL_NO_ERROR, GL_INVALID_OPERATION},
      {1, GL_RGB, GL_BITMAP, GL_INVALID_ENUM, GL_INVALID_OPERATION},
      {1, GL_RGB, 1, GL_INVALID_ENUM, GL_INVALID_ENUM},
      {1, GL_RGBA, GL_UNSIGNED_BYTE_3_3_2_EXT, GL_INVALID_OPERATION, GL_INVALID_OPERATION},
      {1, GL_BGR_EXT, GL_UNSIGNED_INT_8_8_8_8_EXT, GL_INVALID_OPERATION, GL_INVALID_OPERATION},
  };
  uint8_t pixel[16] = {};
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    glDrawPixels(c.width, 1, c.format, c.type, pixel);
    EXPECT_EQ(glGetError(), c.draw_error);
    glReadPixels(0, 0, c.width, 1, c.format, c.type, pixel);
    EXPECT_EQ(glGetError(), c.read_error);
  }

  // The error is fetched after glEnd, since glGetError is itself not allowed between glBegin and
  // glEnd.
  const auto in_primitive = [](auto command) { glBegin(GL_POINTS), command(), glEnd(); };
  const auto expect_error = [](GLenum error) { EXPECT_EQ(glGetError(), error); };
  glCopyPixels(0, 0, 1, -1, 0), expect_error(GL_INVALID_VALUE);
  glCopyPixels(0, 0, 1, 1, GL_RGBA), expect_error(GL_INVALID_ENUM);
  glCopyPixels(0, 0, 1, 1, GL_STENCIL), expect_error(GL_INVALID_OPERATION);
  glBitmap(1, -1, 0, 0, 0, 0, pixel), expect_error(GL_INVALID_VALUE);
  // The same bitmap gave GL_INVALID_VALUE outside a primitive, so being inside one is checked
  // before the size.
  in_primitive([&] { glBitmap(1, -1, 0, 0, 0, 0, pixel); }), expect_error(GL_INVALID_OPERATION);
  in_primitive([&] { glDrawPixels(-1, 1, GL_RGB, GL_BYTE, pixel); }), expect_error(GL_INVALID_OPERATION);
  in_primitive([] { glPixelStorei(GL_PACK_ALIGNMENT, 1); }), expect_error(GL_INVALID_OPERATION);
}

TEST_F(Pixels, OnlyRenderModeWithAValidRasterPositionDraws) {
  start({.width = 8, .height = 8});
  clear_to(blue);
  const uint8_t ones[4] = {255, 255, 255, 255};
  const auto draw_all = [&] {
    glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, ones);
    glBitmap(8, 1, 0, 0, 2, 1, ones);
    glCopyPixels(0, 0, 1, 1, GL_DEPTH);
  };
  std::vector<float> feedback(12);
  glFeedbackBuffer(feedback.size(), GL_2D, feedback.data());
  glRenderMode(GL_FEEDBACK);
  glRasterPos2i(2, 4);
  draw_all();
  // This position is outside the window and therefore invalid, so the second draw_all must add
  // nothing to the feedback. It also stays current for the draw_all after the return to GL_RENDER,
  // which must draw nothing.
  glRasterPos2i(-1, 0);
  draw_all();
  // Three commands each write a token, x and y, which makes 9 values. The bitmap reports its
  // position before it moves the raster by (2, 1), so the copy reports (4, 5).
  ASSERT_EQ(glRenderMode(GL_RENDER), 9);
  const float expected[] = {GL_DRAW_PIXEL_TOKEN, 2, 4, GL_BITMAP_TOKEN, 2, 4, GL_COPY_PIXEL_TOKEN, 4, 5};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(feedback[i], expected[i], 1e-3) << i;
  draw_all();

  GLuint hits[8];
  glSelectBuffer(8, hits);
  glRenderMode(GL_SELECT);
  glRasterPos2i(2, 4);
  draw_all();
  // Selection stops drawing, but reading must still return the pixels of the window.
  EXPECT_EQ(read_values<uint8_t>({0, 0, 1, 1}, GL_BLUE, GL_UNSIGNED_BYTE)[0], 255);
  glRenderMode(GL_RENDER);
  EXPECT_TRUE(shows_only(picture(), blue));
}

TEST_F(Pixels, PolygonStippleIsPackedUnderThePackModes) {
  start();
  uint8_t stipple[128];
  for (int i = 0; i < 128; ++i) stipple[i] = i * 37 + 11;
  glPolygonStipple(stipple);
  // This offset applies to index pixels. The expected bits below ignore it, so the stipple must
  // come back without it.
  glPixelTransferi(GL_INDEX_OFFSET, 1);
  glPixelStorei(GL_PACK_LSB_FIRST, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 40);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 3);
  // 40 pixels are 5 bytes, and the default alignment of 4 makes each row 8. Starting from 0xFF
  // shows whether bits outside the 32 stipple columns are left alone.
  std::vector<uint8_t> packed(32 * 8, 0xFF);
  glGetPolygonStipple(packed.data());
  for (int bit = 0; bit < 32 * 64; ++bit) {
    const int x = bit % 64 - 3, y = bit / 64;
    // The stipple was given with the highest bit first and is packed with the lowest first. Bit 3
    // of packed[0] is x = 0, and must equal the top bit of stipple[0], which is 11, so it is 0.
    const bool expected = x < 0 || x >= 32 || (stipple[y * 4 + x / 8] & 0x80 >> x % 8);
    ASSERT_EQ(bool(packed[bit / 8] >> bit % 8 & 1), expected) << x << ", " << y;
  }
}

}  // namespace
