// Feedback records, hit records and evaluated geometry, against values worked out by hand.
#include <array>

#include "support/queries.h"
#include "support/scene.h"

namespace {

class Feedback : public Scene {
 protected:
  void SetUp() override { start({.depth_bits = 32}); }

  // Each vertex is given by three numbers. In these tests x and y are pixels, and z from 1 to -1
  // becomes a depth from 0 to 1.
  static void primitive(GLenum mode, std::initializer_list<std::array<float, 3>> vertices) {
    glBegin(mode);
    for (const auto& vertex : vertices) glVertex3fv(vertex.data());
    glEnd();
  }
};

using Selection = Feedback;
using Evaluators = Feedback;

constexpr double pixel_error = 1e-3;

TEST_F(Feedback, EachTypeHasItsOwnFields) {
  // The bytes are chosen to give round fractions: 51 / 255 is 0.2 and 102 / 255 is 0.4.
  glColor4ub(255, 0, 51, 102);
  glTexCoord3f(0.25, 0.5, 0.75);
  const auto point = [] {
    glBegin(GL_POINTS);
    // Divided by w = 2 this is (10, 20, 0.5), and z = 0.5 becomes the depth (1 - 0.5) / 2 = 0.25.
    // Only the 4D type also records the w of 2.
    glVertex4f(20, 40, 1, 2);
    glEnd();
  };
  const std::pair<GLenum, Numbers> cases[] = {
      {GL_2D, {GL_POINT_TOKEN, 10, 20}},
      {GL_3D, {GL_POINT_TOKEN, 10, 20, 0.25}},
      {GL_3D_COLOR, {GL_POINT_TOKEN, 10, 20, 0.25, 1, 0, 0.2, 0.4}},
      {GL_3D_COLOR_TEXTURE, {GL_POINT_TOKEN, 10, 20, 0.25, 1, 0, 0.2, 0.4, 0.25, 0.5, 0.75, 1}},
      {GL_4D_COLOR_TEXTURE, {GL_POINT_TOKEN, 10, 20, 0.25, 2, 1, 0, 0.2, 0.4, 0.25, 0.5, 0.75, 1}},
  };
  for (const auto& [type, expected] : cases) EXPECT_TRUE(same_numbers(feedback_of(type, point), expected));
  // In feedback mode nothing may reach the chip or the screen.
  EXPECT_EQ(chip_triangles(), 0u);
  EXPECT_TRUE(shows_only(picture(), black));
}

TEST_F(Feedback, EveryPrimitiveHasItsToken) {
  const Numbers records = feedback_of(GL_2D, [] {
    // Only the first segment of the loop carries the reset token; the closing one, from (9, 8) to
    // (1, 2), is an ordinary line.
    primitive(GL_LINE_LOOP, {{1, 2}, {9, 2}, {9, 8}});
    glPassThrough(5);
    glEnable(GL_CULL_FACE);
    // Clockwise, and so culled without a record. The same corners in the other order are kept.
    primitive(GL_POLYGON, {{1, 2}, {9, 8}, {9, 2}});
    primitive(GL_POLYGON, {{1, 2}, {9, 2}, {9, 8}});
    // Clipped at the right edge of the window, so the record ends at x = 64.
    primitive(GL_LINES, {{60, 5}, {70, 5}});
    glRasterPos2i(3, 4);
    // An empty bitmap still leaves a token at (3, 4). It then moves the raster position by (1, 2),
    // which is why the copy reports (4, 6).
    glBitmap(0, 0, 0, 0, 1, 2, nullptr);
    glCopyPixels(0, 0, 1, 1, GL_COLOR);
  });
  // clang-format off
  EXPECT_TRUE(same_numbers(records, {GL_LINE_RESET_TOKEN, 1, 2, 9, 2, GL_LINE_TOKEN, 9, 2, 9, 8, GL_LINE_TOKEN, 9, 8, 1, 2,
                                     GL_PASS_THROUGH_TOKEN, 5,
                                     GL_POLYGON_TOKEN, 3, 1, 2, 9, 2, 9, 8,
                                     GL_LINE_RESET_TOKEN, 60, 5, 64, 5,
                                     GL_BITMAP_TOKEN, 3, 4,
                                     GL_COPY_PIXEL_TOKEN, 4, 6}, 1e-4));
  // clang-format on
}

TEST_F(Feedback, AQuadComesAsTwoTrianglesThatBeginWithItsProvokingVertex) {
  // The corners are (1, 2), (9, 2), (9, 8) and (1, 8). The last is the provoking vertex of a quad,
  // so both triangles start at (1, 8).
  const Numbers records = feedback_of(GL_2D, [] { glRecti(1, 2, 9, 8); });
  EXPECT_TRUE(
      same_numbers(records, {GL_POLYGON_TOKEN, 3, 1, 8, 1, 2, 9, 2, GL_POLYGON_TOKEN, 3, 1, 8, 9, 2, 9, 8}, 1e-4));
}

TEST_F(Feedback, ABufferThatIsTooSmallIsNeverOverrun) {
  for (int room = 0; room <= 4; ++room) {
    // The extra element behind the stated room is the guard: it must still hold -7 at the end. A
    // GL_3D point takes four values, a token and three coordinates, so only a room of 4 is enough.
    std::vector<GLfloat> values(room + 1, -7);
    glFeedbackBuffer(room, GL_3D, values.data());
    glRenderMode(GL_FEEDBACK);
    primitive(GL_POINTS, {{1, 2}});
    EXPECT_EQ(glRenderMode(GL_RENDER), room < 4 ? -1 : 4);
    EXPECT_EQ(values.back(), -7);

    std::vector<GLuint> words(room + 1, 7);
    glSelectBuffer(room, words.data());
    glRenderMode(GL_SELECT);
    glPushName(1);
    // Two points under an unchanged name stack make one hit of four words: the number of names,
    // the two depths and the name.
    primitive(GL_POINTS, {{1, 2}, {3, 4}});
    EXPECT_EQ(glRenderMode(GL_RENDER), room < 4 ? -1 : 1);
    EXPECT_EQ(words.back(), 7u);
  }
}

TEST_F(Selection, AHitHoldsTheNamesAndTheDepthRangeBetweenTwoChanges) {
  std::array<GLuint, 16> words{};
  glSelectBuffer(words.size(), words.data());
  // Outside selection mode this is ignored, so 3 is in neither of the hits.
  glPushName(3);
  glRenderMode(GL_SELECT);
  glPushName(4);
  primitive(GL_TRIANGLES, {{1, 1, 0}, {9, 1, 0.5}, {9, 9, 0}});
  // This shares a hit with the triangle, because no name changes in between. The triangle
  // contributes the least depth, 1/4 at z = 0.5, and the line the greatest, 3/4 at z = -0.5.
  primitive(GL_LINES, {{1, 1, 0}, {9, 1, -0.5}});
  glLoadName(5);
  // Left of the window, so the stack {5} alone gives no hit.
  primitive(GL_POINTS, {{-5, 1, 0}});
  glPushName(6);
  primitive(GL_POINTS, {{5, 1, 0}});
  glInitNames();
  // Loading a name needs one on the stack to replace, and glInitNames has just emptied it.
  glLoadName(1);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  EXPECT_EQ(glRenderMode(GL_RENDER), 2);
  constexpr double quarter = 4294967296.0 / 4;
  // The two hits take 4 + 5 = 9 words. The tenth must still be the 0 it started as.
  EXPECT_TRUE(same_numbers({words.begin(), words.begin() + 10},
                           {1, quarter, 3 * quarter, 4, 2, 2 * quarter, 2 * quarter, 5, 6, 0}));
}

TEST_F(Evaluators, ACurveCarriesItsAttributesAndLeavesTheCurrentOnesAlone) {
  // Each point has a fourth number, -1, that the stride of 4 must skip. At u = 3, the middle of
  // the domain 2 to 4, the cubic gives x = (3 * 32 + 32) / 8 = 16 and y = (3 * 32 + 3 * 32) / 8 =
  // 24.
  const GLdouble vertices[] = {0, 0, 0, -1, 0, 32, 0, -1, 32, 32, 0, -1, 32, 0, 0};
  const GLfloat colors[] = {0, 0, 1, 1, 0.4, 0, 1, 1}, texcoords[] = {2, 4};
  glMap1d(GL_MAP1_VERTEX_3, 2, 4, 4, 4, vertices);
  glMap1f(GL_MAP1_COLOR_4, 2, 4, 4, 2, colors);
  // This domain differs from that of the other two maps: u = 3 is three quarters of the way, so
  // the coordinate is 2 + 0.75 * 2 = 3.5.
  glMap1f(GL_MAP1_TEXTURE_COORD_1, 0, 4, 1, 2, texcoords);
  for (GLenum map : {GL_MAP1_VERTEX_3, GL_MAP1_COLOR_4, GL_MAP1_TEXTURE_COORD_1}) glEnable(map);
  glMapGrid1f(2, 2, 4);
  const StateSnapshot before = snapshot_state();
  const Numbers expected = {GL_POINT_TOKEN, 16, 24, 0.5, 0.2, 0, 1, 1, 3.5, 0, 0, 1};
  EXPECT_TRUE(same_numbers(feedback_of(GL_3D_COLOR_TEXTURE, [] { glEvalMesh1(GL_POINT, 1, 1); }), expected));
  EXPECT_TRUE(
      same_numbers(feedback_of(GL_3D_COLOR_TEXTURE, [] { glBegin(GL_POINTS), glEvalCoord1d(3), glEnd(); }), expected));
  EXPECT_TRUE(same_state(snapshot_state(), before));

  // A map that cannot be stored leaves the old one.
  zsim_fail_allocation(1);
  glMap1d(GL_MAP1_VERTEX_3, 0, 1, 3, 2, vertices);
  EXPECT_EQ(glGetError(), GLenum{GL_OUT_OF_MEMORY});
  const auto query = [](GLenum what) {
    return answer_of<GLint>([=](GLint* out) { glGetMapiv(GL_MAP1_VERTEX_3, what, out); });
  };
  // The coefficients come back packed, without the -1 between the points.
  EXPECT_EQ(query(GL_COEFF), (Numbers{0, 0, 0, 0, 32, 0, 32, 32, 0, 32, 0, 0}));
  EXPECT_EQ(query(GL_DOMAIN), (Numbers{2, 4}));
  EXPECT_EQ(query(GL_ORDER), Numbers{4});
}

TEST_F(Evaluators, AMeshIsItsGridPointsInTheStatedOrder) {
  // Two points along u and three along v, evenly spaced, so the surface is flat. On the 4 x 2
  // grid, point (i, j) lies at (4 + 10 i, 4 + 20 j).
  const GLfloat patch[] = {4, 4, 0, 4, 24, 0, 4, 44, 0, 44, 4, 0, 44, 24, 0, 44, 44, 0};
  glMap2f(GL_MAP2_VERTEX_3, 0, 1, 9, 2, 0, 1, 3, 3, patch);
  glEnable(GL_MAP2_VERTEX_3);
  glMapGrid2f(4, 0, 1, 2, 0, 1);
  const auto expect_mesh = [](GLenum mode, auto by_hand) {
    EXPECT_TRUE(same_numbers(feedback_of(GL_2D, [=] { glEvalMesh2(mode, 1, 3, 0, 1); }), feedback_of(GL_2D, by_hand),
                             pixel_error));
  };
  expect_mesh(GL_POINT, [] { primitive(GL_POINTS, {{14, 4}, {14, 24}, {24, 4}, {24, 24}, {34, 4}, {34, 24}}); });
  expect_mesh(GL_FILL, [] {
    for (float x : {14, 24}) primitive(GL_QUAD_STRIP, {{x, 4}, {x + 10, 4}, {x, 24}, {x + 10, 24}});
  });
  expect_mesh(GL_LINE, [] {
    // Each edge of the mesh appears once: a column gives its left and lower edges as one strip and
    // its upper edge as another, and the rightmost edge follows at the end.
    for (float x : {14, 24}) {
      primitive(GL_LINE_STRIP, {{x, 24}, {x, 4}, {x + 10, 4}});
      primitive(GL_LINE_STRIP, {{x, 24}, {x + 10, 24}});
    }
    primitive(GL_LINE_STRIP, {{34, 24}, {34, 4}});
  });

  // More rows than are kept from one strip to the next.
  glMapGrid2f(2, 0, 1, 1100, 0, 1);
  glColor3ub(255, 0, 0);
  glEvalMesh2(GL_FILL, 0, 2, 0, 1100);
  EXPECT_TRUE(shows_box(picture(), {4, 4, 40, 40}, red));

  // A patch whose u runs right and v up faces the viewer.
  glEnable(GL_CULL_FACE);
  for (GLenum culled : {GL_BACK, GL_FRONT}) {
    glCullFace(culled);
    clear_to(black);
    glEvalMesh2(GL_FILL, 0, 2, 0, 1100);
    EXPECT_TRUE(shows_box(picture(), culled == GL_BACK ? Box{4, 4, 40, 40} : Box{}, red)) << culled;
  }
}

// Grids that differ in every number, on and off their ends, where the steps are exact.
TEST_F(Evaluators, AGridPointIsTheCoordinateThatItStandsFor) {
  const GLfloat patch[] = {4, 4, 0, 4, 60, 0.5, 44, 4, -0.5, 60, 50, 0.25};
  const GLfloat colors[] = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 0, 0.5};
  glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 2, 4.5, 3, 2, patch);
  glMap2f(GL_MAP2_COLOR_4, 0, 1, 8, 2, 2, 4.5, 4, 2, colors);
  glMap1f(GL_MAP1_VERTEX_3, -1, 3, 3, 2, patch);
  for (GLenum map : {GL_MAP2_VERTEX_3, GL_MAP2_COLOR_4, GL_MAP1_VERTEX_3}) glEnable(map);
  // The steps are 1 / 4 = 0.25 along u and 2.5 / 5 = 0.5 along v. Both are exact in binary, so the
  // records can be compared for equality, without a tolerance. The pair (5, 1) lies beyond the
  // end, at u = 1.25.
  glMapGrid2f(4, 0, 1, 5, 2, 4.5);
  glMapGrid1f(8, -1, 3);
  const auto fed = [](auto evaluate) {
    return feedback_of(GL_3D_COLOR, [&] { glBegin(GL_POINTS), evaluate(), glEnd(); });
  };
  for (const auto& [i, j] : {std::pair{0, 0}, {1, 3}, {3, 1}, {4, 5}, {2, 5}, {4, 2}, {5, 1}}) {
    SCOPED_TRACE(testing::Message() << i << ", " << j);
    const Numbers expected = fed([=] { glEvalCoord2f(0.25f * i, 2 + 0.5f * j); });
    // A clipped point leaves no record, and two empty records would compare as equal.
    ASSERT_EQ(expected.size(), 8u);
    EXPECT_EQ(fed([=] { glEvalPoint2(i, j); }), expected);
    EXPECT_EQ(fed([=] { glEvalPoint1(j); }), fed([=] { glEvalCoord1f(-1 + 0.5f * j); }));
  }
}

// A curve has no surface: under GL_AUTO_NORMAL its points are lit with the current normal.
TEST_F(Evaluators, ACurveKeepsTheCurrentNormalUnderTheAutomaticNormal) {
  const GLfloat line[] = {8, 8, 0, 56, 40, 0};
  glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, line);
  for (GLenum capability : {GL_MAP1_VERTEX_3, GL_AUTO_NORMAL, GL_LIGHTING, GL_LIGHT0}) glEnable(capability);
  glNormal3f(0, 0, 1);
  const Numbers record = feedback_of(GL_3D_COLOR, [] { glBegin(GL_POINTS), glEvalCoord1f(0.25), glEnd(); });
  ASSERT_EQ(record.size(), 8u);
  EXPECT_NEAR(record[1], 20, 1e-3);
  // 0.04 is the default scene ambient of 0.2 times the material's 0.2. The default diffuse of 0.8
  // counts in full because the current normal points straight at the light.
  EXPECT_NEAR(record[4], 0.04 + 0.8, 1.5 / 255);
}

TEST_F(Evaluators, TheAutomaticNormalIsThatOfTheProjectedSurface) {
  // The plane z = (x - 8) * 3 / 4 in units of 1/32, once with weights that differ from corner to corner.
  const GLfloat plain[] = {8, 8, 0, 8, 24, 0, 24, 8, 12, 24, 24, 12};
  // Divided by their weights these are the corners of the plain patch: (72, 24, 36) / 3 is (24, 8,
  // 12).
  const GLfloat weighted[] = {8, 8, 0, 1, 16, 48, 0, 2, 72, 24, 36, 3, 24, 24, 12, 1};
  glMatrixMode(GL_PROJECTION);
  // Brings z = 12 into the clip range. The scale is in the projection only, so the lighting still
  // sees a slope of 3 / 4, whose unit normal (-0.6, 0, 0.8) meets the light with a cosine of 0.8.
  glScalef(1, 1, 1 / 32.0f);
  glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 2, plain);
  glMap2f(GL_MAP2_VERTEX_4, 0, 1, 8, 2, 0, 1, 4, 2, weighted);
  for (GLenum capability : {GL_AUTO_NORMAL, GL_LIGHTING, GL_LIGHT0}) glEnable(capability);
  // The first map stays enabled in the second round; with both on, GL evaluates GL_MAP2_VERTEX_4.
  for (GLenum map : {GL_MAP2_VERTEX_3, GL_MAP2_VERTEX_4}) {
    glEnable(map);
    const Numbers record = feedback_of(GL_3D_COLOR, [] { glBegin(GL_POINTS), glEvalCoord2f(0.3, 0.6), glEnd(); });
    ASSERT_EQ(record.size(), 8u);
    EXPECT_NEAR(record[4], 0.04 + 0.8 * 0.8, 1.5 / 255);
  }

  // The normal follows the domain: one axis reversed turns the surface away from the light, both keep it.
  glDisable(GL_MAP2_VERTEX_4);
  const std::pair<std::array<float, 4>, double> domains[] = {{{1, 0, 0, 1}, 0.04}, {{1, 0, 1, 0}, 0.04 + 0.8 * 0.8}};
  for (const auto& [domain, lit] : domains) {
    const auto [u1, u2, v1, v2] = domain;
    glMap2f(GL_MAP2_VERTEX_3, u1, u2, 6, 2, v1, v2, 3, 2, plain);
    const Numbers record = feedback_of(GL_3D_COLOR, [] { glBegin(GL_POINTS), glEvalCoord2f(0.3, 0.6), glEnd(); });
    ASSERT_EQ(record.size(), 8u);
    EXPECT_NEAR(record[4], lit, 1.5 / 255) << u1 << " " << v1;
  }
}

}  // namespace
