// Generated texture coordinates, the texture matrix and the raster position, against values worked out by hand.
#include "support/geometry.h"

namespace {

using Four = std::array<float, 4>;

// The comparison is negated, not turned round, so that a NaN fails it too.
testing::AssertionResult near(const Four& actual, const Four& expected, float tolerance = 1e-3f) {
  for (int i = 0; i < 4; ++i) {
    if (!(std::abs(actual[i] - expected[i]) <= tolerance)) {
      return testing::AssertionFailure() << testing::PrintToString(actual) << " is not "
                                         << testing::PrintToString(expected);
    }
  }
  return testing::AssertionSuccess();
}

// State with a single value, such as GL_CURRENT_RASTER_POSITION_VALID, fills only the first
// element and leaves the others zero.
Four query(GLenum name) {
  Four values{};
  glGetFloatv(name, values.data());
  return values;
}

// An eye plane is transformed by the inverse of the modelview matrix current at this call, so the
// order of generate and glTranslatef matters. A sphere map uses no plane; its default zeros go to
// the object plane, which that mode ignores.
void generate(GLenum coordinate, GLenum mode, const Four& plane = {}) {
  glTexGeni(coordinate, GL_TEXTURE_GEN_MODE, mode);
  glTexGenfv(coordinate, mode == GL_EYE_LINEAR ? GL_EYE_PLANE : GL_OBJECT_PLANE, plane.data());
  // Both sets of enumerants run in the order S, T, R, Q, so GL_Q, three after GL_S, enables
  // GL_TEXTURE_GEN_Q.
  glEnable(GL_TEXTURE_GEN_S + (coordinate - GL_S));
}

// Draws a single point and returns the coordinates it was fed with. If the callback does not lead
// to exactly one primitive, the result starts with -99, which matches no expected value.
Four texcoord_of(const std::function<void()>& vertex) {
  const auto points = fed_primitives([&] { glBegin(GL_POINTS), vertex(), glEnd(); });
  return points.size() == 1 ? points[0].vertices[0].texcoord : Four{-99};
}

using TextureCoordinates = GeometryScene;

TEST_F(TextureCoordinates, LinearModesUseTheirOwnSpaceAndLeaveTheOtherCoordinates) {
  start();
  generate(GL_S, GL_OBJECT_LINEAR, {1, 2, 4, 8});
  // The eye plane is set while the later translation is not yet in the matrix, so it is x + w in
  // plain eye space.
  generate(GL_R, GL_EYE_LINEAR, {1, 0, 0, 1});
  glTranslatef(10, 0, 0);
  glTexCoord3f(7, 0.25, 7);
  // s = 3 + 2 * 5 + 8 = 21 from the object coordinates. r uses the eye x of 13, plus w, which
  // gives 14. t keeps the 0.25 of glTexCoord3f.
  EXPECT_TRUE(near(texcoord_of([] { glVertex2f(3, 5); }), {21, 0.25, 14, 1}));
  EXPECT_TRUE(near(texcoord_of([] { glVertex3f(3, 5, 0.5); }), {23, 0.25, 14, 1}));
  // With w = 2 the translation counts twice: the eye x is 3 + 10 * 2 = 23 and r is 25, while s = 3
  // + 10 + 2 + 16 = 31.
  EXPECT_TRUE(near(texcoord_of([] { glVertex4f(3, 5, 0.5, 2); }), {31, 0.25, 25, 1}));

  glMatrixMode(GL_TEXTURE);
  glTranslatef(1, 2, 3);
  // The texture matrix works on the generated and the given coordinates alike: 21 + 1, 0.25 + 2
  // and 14 + 3.
  EXPECT_TRUE(near(texcoord_of([] { glVertex2f(3, 5); }), {22, 2.25, 17, 1}));
  generate(GL_Q, GL_OBJECT_LINEAR, {0, 0, 0, 2});
  // Now q = 2, so the translation is doubled to (2, 4, 6) and gives (23, 4.25, 20, 2). The fed
  // vertex carries these divided by q.
  EXPECT_TRUE(near(texcoord_of([] { glVertex2f(3, 5); }), {11.5, 2.125, 10, 1}));
  for (GLenum coordinate : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q}) glDisable(coordinate);
  // With generation off the current coordinates (4, 0, 0, 1) return, and only the translation is
  // added.
  EXPECT_TRUE(near(texcoord_of([] { glTexCoord1i(4), glVertex2f(3, 5); }), {5, 2, 3, 1}));
}

TEST_F(TextureCoordinates, ASphereMapFollowsTheReflection) {
  start();
  generate(GL_S, GL_SPHERE_MAP);
  generate(GL_T, GL_SPHERE_MAP);
  // Seen straight on, s and t are a half plus half of the unit normal's x and y.
  EXPECT_TRUE(near(texcoord_of([] { glNormal3f(0, 0, 1), glVertex3f(0, 0, -0.5); }), {0.5, 0.5, 0, 1}));
  // The normal has length 7, so its unit x and y are 2/7 and -3/7, and half of each is added to a
  // half.
  EXPECT_TRUE(
      near(texcoord_of([] { glNormal3f(2, -3, 6), glVertex3f(0, 0, -0.5); }), {0.5 + 1 / 7., 0.5 - 1.5 / 7, 0, 1}));
  // A normal at right angles to the line of sight reflects it to (0, 0, -1), where the sphere map
  // formula divides zero by zero. The centre of the map is expected, not a NaN.
  EXPECT_TRUE(near(texcoord_of([] { glNormal3f(1, 0, 0), glVertex3f(0, 0, -0.5); }), {0.5, 0.5, 0, 1}));
}

TEST_F(TextureCoordinates, AChangeOfModeAloneReachesTheChip) {
  const Box box{0, 0, 64, 64};
  start();
  use_quartered_texture();
  generate(GL_S, GL_OBJECT_LINEAR, {1 / 64.0, 0, 0, 0});
  // s = x / 64 reaches a half at x = 32, where the red half of the texture gives way to the green.
  EXPECT_TRUE(shows_box(picture_of([&] { draw_box(box, white); }), {0, 0, 32, 64}, red, green));

  // The normal, which nothing needed until now.
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glMatrixMode(GL_PROJECTION);
  // This cancels the depth of -1000 at which the boxes are drawn. In eye space they lie so far
  // away that the line of sight is nearly the same at every corner, and s hardly varies over a
  // box.
  glTranslatef(0, 0, 1000);
  // The unit normal's x is about 0.51 or -0.51, so s is about 0.75, in the green half, or 0.25, in
  // the red one.
  for (auto [x, color] : {std::pair{0.5f, green}, {-0.5f, red}}) {
    glNormal3f(x, 0, 0.85f);
    EXPECT_TRUE(shows_only(picture_of([&] { draw_box(box, white, -1000); }), color));
  }
}

using RasterPosition = GeometryScene;

TEST_F(RasterPosition, TakesEveryAttributeThroughThePipeline) {
  start();
  draw_box({0, 0, 8, 8}, red);
  use_quartered_texture();
  glTranslatef(10, 20, 0);
  glColor4ub(255, 0, 51, 102);
  glTexCoord2f(1, 2);
  glRasterPos2s(-3, 4);
  // (-3, 4) is moved by (10, 20), and a z of 0 falls in the middle of the depth range.
  EXPECT_TRUE(near(query(GL_CURRENT_RASTER_POSITION), {7, 24, 0.5, 1}));
  // The bytes become fractions of 255: 51 is 0.2 and 102 is 0.4.
  EXPECT_TRUE(near(query(GL_CURRENT_RASTER_COLOR), {1, 0, 0.2, 0.4}));
  EXPECT_TRUE(near(query(GL_CURRENT_RASTER_TEXTURE_COORDS), {1, 2, 0, 1}));

  // The plane is set under the same modelview matrix that transforms the position below, so the
  // two cancel and s is the object's own y: 8, not the eye's 48.
  generate(GL_S, GL_EYE_LINEAR, {0, 1, 0, 0});
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glNormal3f(0, 0.8f, 0.6f);
  glRasterPos4f(6, 8, -1, 2);
  // Before the division the point is (26, 48, -1, 2), since w = 2 doubles the translation.
  // Dividing gives (13, 24), and the position keeps the clip w of 2.
  EXPECT_TRUE(near(query(GL_CURRENT_RASTER_POSITION), {13, 24, 0.75, 2}));
  // From the default light and material: ambient 0.2 * 0.2 = 0.04, plus diffuse 0.8 times the
  // normal's z of 0.6, makes 0.52. Alpha is the material's, not that of glColor4ub.
  EXPECT_TRUE(near(query(GL_CURRENT_RASTER_COLOR), {0.52, 0.52, 0.52, 1}, 0.005));
  EXPECT_TRUE(near(query(GL_CURRENT_RASTER_TEXTURE_COORDS), {8, 2, 0, 1}));

  // Without texturing they are generated and transformed all the same, for a texture enabled later.
  glDisable(GL_TEXTURE_2D);
  glMatrixMode(GL_TEXTURE);
  glTranslatef(0.5f, 0, 0);
  glMatrixMode(GL_MODELVIEW);
  glRasterPos4f(6, 8, -1, 2);
  EXPECT_TRUE(near(query(GL_CURRENT_RASTER_TEXTURE_COORDS), {8.5, 2, 0, 1}));
}

TEST_F(RasterPosition, IsInvalidOutsideAnyPlaneAndThenMakesNoHit) {
  start();
  clip_to(2, 1, 0, -10);
  GLuint hits[8];
  glSelectBuffer(8, hits);
  // The added plane cuts between x = 9 and x = 10, and a point exactly on it is still inside. The
  // other two invalid cases leave by the depth range (z = 2) and by the right side of the window
  // (x = 65).
  for (auto [x, z, valid] : {std::tuple{20, 0, true}, {20, 2, false}, {10, 0, true}, {9, 0, false}, {65, 0, false}}) {
    // Set before selection starts, this position makes no hit of its own. It also supplies the x =
    // 30 that an invalid position is expected to leave in place.
    glRasterPos2i(30, 5);
    glRenderMode(GL_SELECT);
    glRasterPos3i(x, 5, z);
    // Leaving selection mode returns the number of hit records, which is one for a valid position
    // and zero for an invalid one.
    EXPECT_EQ(glRenderMode(GL_RENDER), valid) << x;
    EXPECT_EQ(query(GL_CURRENT_RASTER_POSITION_VALID)[0], valid) << x;
    EXPECT_NEAR(query(GL_CURRENT_RASTER_POSITION)[0], valid ? x : 30, 1e-3);
  }
}

// s / q = 0.75 and t / q = 0.25, in the green quarter, with q from each of its sources.
TEST_F(RasterPosition, KeepsTheFourTextureCoordinatesAndDrawsWithTheirQuotients) {
  // Matrices are stored by columns, so the final 2 scales q alone: a q of 1 becomes 2.
  const GLfloat general[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2};
  const GLubyte bit = 0x80, white_pixel[] = {255, 255, 255};
  const std::pair<const char*, std::function<void()>> sources[] = {
      {"given", [] { glTexCoord4f(1.5f, 0.5f, 3, 2); }},
      {"generated",
       [] {
         glTexCoord3f(1.5f, 0.5f, 3), generate(GL_Q, GL_OBJECT_LINEAR, {0, 0, 0, 2});
       }},
      {"a general texture matrix",
       [&] {
         glTexCoord3f(1.5f, 0.5f, 3);
         glMatrixMode(GL_TEXTURE);
         glLoadMatrixf(general);
         glMatrixMode(GL_MODELVIEW);
       }},
  };
  for (const auto& [name, give_q] : sources) {
    SCOPED_TRACE(name);
    start();
    use_quartered_texture();
    give_q();
    glRasterPos2i(20, 30);
    // Unlike the coordinates of a fed vertex, those of the raster position are kept undivided,
    // with their q.
    EXPECT_TRUE(near(query(GL_CURRENT_RASTER_TEXTURE_COORDS), {1.5, 0.5, 3, 2}));
    for (bool in_software : {false, true}) {
      (in_software ? glEnable : glDisable)(GL_STENCIL_TEST);
      const Picture drawn = picture_of([&] {
        // The bitmap's advance of 1 puts the pixel of glDrawPixels at x = 21, so the two together
        // make the box two pixels wide.
        glBitmap(1, 1, 0, 0, 1, 0, &bit);
        glDrawPixels(1, 1, GL_RGB, GL_UNSIGNED_BYTE, white_pixel);
      });
      EXPECT_TRUE(shows_box(drawn, {20, 30, 2, 1}, green)) << (in_software ? "in software" : "on the chip");
      // An empty bitmap draws nothing but still applies its advance. It steps back to x = 20 for
      // the second round without another glRasterPos, which would transform the coordinates again.
      glBitmap(0, 0, 0, 0, -1, 0, nullptr);
    }
  }
}

// The driver keeps it as the buffers count their rows, which for a window is from the top.
TEST_F(RasterPosition, APushedOneComesBackWhateverTheWindowsHeight) {
  const GLubyte red_pixel[] = {255, 0, 0};
  // Pops the pushed position, then checks it twice: by asking for it, and by drawing a pixel where
  // it lies in the given window.
  const auto expect_back_at_10_20 = [&](void* on) {
    glPopAttrib();
    EXPECT_TRUE(near(query(GL_CURRENT_RASTER_POSITION), {10, 20, 0.5, 1}));
    clear_to(black);
    glDrawPixels(1, 1, GL_RGB, GL_UNSIGNED_BYTE, red_pixel);
    EXPECT_TRUE(shows_box(picture(on), {10, 20, 1, 1}, red));
  };
  const auto push_at_10_20 = [] {
    glRasterPos2i(10, 20);
    glPushAttrib(GL_CURRENT_BIT);
    // Moves the position elsewhere, so that only the pop can bring back (10, 20).
    glRasterPos2i(1, 1);
  };
  start();
  push_at_10_20();
  // Counted from the top, y = 20 is row 79 of a window 100 high and row 29 of one 50 high, so a
  // row restored unchanged would land in the wrong place.
  zsim::resize_window(dc, 64, 100);
  clear_to(black);  // which notices the new size
  expect_back_at_10_20(dc);

  void* lower = open_window({.x = 200, .height = 50});
  push_at_10_20();
  ASSERT_TRUE(wglMakeCurrent(lower, context));
  clear_to(black);
  expect_back_at_10_20(lower);
}

TEST_F(RasterPosition, NeitherWaitsForTheChipNorKeepsItFromDrawing) {
  start();
  clear_to(black);
  draw_box({0, 0, 8, 8}, red);
  const uint64_t triangles = chip_triangles();
  draw_box({0, 0, 8, 8}, red);
  const uint64_t submissions = zsim_counters().submissions;
  glRasterPos2i(1, 1);
  // The red box just drawn may still be waiting to be sent, and setting the raster position must
  // not force it out.
  EXPECT_EQ(zsim_counters().submissions, submissions);
  draw_box({0, 0, 8, 8}, green);
  // Two triangles for each of the two boxes drawn since the count was taken. Had the raster
  // position turned drawing over to software, the green box would be missing from it.
  EXPECT_EQ(chip_triangles(), triangles + 4);
  EXPECT_TRUE(shows_box(picture(), {0, 0, 8, 8}, green));
}

}  // namespace
