// Clipping, held against the same primitive drawn whole.
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

#include "support/geometry.h"

namespace {

using Clipping = GeometryScene;

// Coloured, textured and in perspective, over most of the window.
void draw_slanted_quad() {
  // Each corner is x, y, z and w. The first three are multiplied by w below, so the division
  // brings them back to these places while w still bends the texture.
  const float corners[4][4] = {{3, 5, -.8f, 1}, {61, 2, .1f, 2}, {58, 60, .9f, 3}, {6, 57, 0, 2}};
  const Rgb colors[] = {white, {255, 255, 80}, {80, 255, 255}, {255, 80, 255}};
  glBegin(GL_TRIANGLE_FAN);
  for (int i = 0; i < 4; ++i) {
    const auto [x, y, z, w] = corners[i];
    glColor3ub(colors[i].red, colors[i].green, colors[i].blue);
    // The texture runs from 0.1 to 1.9 both ways, so the quad shows its repeat as well.
    glTexCoord2f(i == 1 || i == 2 ? 1.9f : 0.1f, i >= 2 ? 1.9f : 0.1f);
    glVertex4f(x * w, y * w, z * w, w);
  }
  glEnd();
}

TEST_F(Clipping, TheFrustumCutsWithoutMovingTheTexture) {
  start();
  use_quartered_texture();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  on_roads({whole_runs, in_software}, [&] {
    use_pixel_coordinates(64, 64);
    const Picture whole = picture_of(draw_slanted_quad);
    // Makes sure that the texture is really visible. Two blank pictures would agree about
    // anything.
    ASSERT_GT(whole.count(yellow), 300);

    // Viewport and projection shrink to the same box, columns 16 to 47 and rows 12 to 47. Each
    // pixel keeps its coordinates, and the quad now reaches past the frustum, so the part inside
    // must match the whole picture.
    const Box view{16, 12, 32, 36};
    glViewport(view.x, view.y, view.width, view.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(view.x, view.x + view.width, view.y, view.y + view.height, -1, 1);
    EXPECT_TRUE(shows(picture_of(draw_slanted_quad),
                      [&](int x, int y) { return view.holds(x, y) ? whole.at(x, y) : black; }, {0, 4}));
  });
}

TEST_F(Clipping, EveryPlaneCutsAColourRampWhereItLies) {
  // Red rises with x and green with y; z runs from 2 to -2 with x, which leaves 16 <= x < 48.
  auto draw_ramp = [] {
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i < 4; ++i) {
      glColor3ub(i % 2 * 255, i / 2 * 255, 0);
      glVertex3i(i % 2 * 64, i / 2 * 64, 2 - i % 2 * 4);
    }
    glEnd();
  };
  // A plane keeps the points where a * x + b * y + c is positive. At pixel centres x + y and x - y
  // are whole numbers and y ends in a half, so with these constants no centre lies exactly on a
  // plane.
  const double planes[6][3] = {{1, 1, -30.5}, {-1, -1, 95.5}, {0, 1, -6}, {0, -1, 58}, {1, -1, 30.5}, {-1, 1, 30.5}};
  start();
  // No plane, each of the six alone, then all together.
  for (unsigned enabled : {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x3F}) {
    for (int i = 0; i < 6; ++i) {
      clip_to(i, planes[i][0], planes[i][1], planes[i][2]);
      // clip_to() leaves its plane enabled, so the planes outside the mask are switched off again.
      if (!(enabled >> i & 1)) glDisable(GL_CLIP_PLANE0 + i);
    }
    // Works the picture out from the plane equations, independently of the clipper. At column 32
    // the red is 32.5 * 255 / 64, which is cut to 129.
    auto expected = [&](int column, int row) {
      const double x = column + 0.5, y = row + 0.5;
      bool inside = x > 16 && x < 48;
      for (int i = 0; i < 6; ++i)
        inside &= !(enabled >> i & 1) || planes[i][0] * x + planes[i][1] * y + planes[i][2] > 0;
      return inside ? Rgb{int(x * 255 / 64), int(y * 255 / 64), 0} : black;
    };
    EXPECT_TRUE(shows(picture_of(draw_ramp), expected, {3})) << "planes " << enabled;
  }
}

TEST_F(Clipping, EachFaceKeepsItsPrimaryAndSecondaryColours) {
  start();
  use_two_sided_highlights();
  const auto draw_lit = [] {
    glBegin(GL_TRIANGLES);
    // Each normal has length 1, as 0.6 goes with 0.8, and each leans differently, so the lit
    // colours vary across the triangle and a wrong interpolation at the cut would show.
    for (auto [x, y, lean] : {std::array{4.f, 4.f, 0.f}, {60.f, 8.f, .6f}, {8.f, 60.f, .9f}}) {
      glNormal3f(lean, 0, std::sqrt(1 - lean * lean));
      glVertex2f(x, y);
    }
    glEnd();
  };
  for (GLenum shading : {GL_SMOOTH, GL_FLAT}) {
    // Reversing the front winding turns the same triangle's other face to the viewer, so both sets
    // of colours pass through the clipper.
    for (GLenum front : {GL_CCW, GL_CW}) {
      glShadeModel(shading);
      glFrontFace(front);
      const Picture whole = picture_of(draw_lit);
      // Keeps the part below y = 30. The reference picture was taken before this, and the plane is
      // disabled again at the end so that the next reference is whole too.
      clip_to(0, 0, -1, 30);
      EXPECT_TRUE(shows(picture_of(draw_lit), [&](int x, int y) { return y < 30 ? whole.at(x, y) : black; }, {3, 2}))
          << std::hex << shading << " " << front;
      glDisable(GL_CLIP_PLANE0);
    }
  }
}

TEST_F(Clipping, ALineEndsOnThePlaneAndAFlatOneKeepsItsColour) {
  // The line is 256 long and the window cuts it at 0 and 64, a quarter and a half of the way
  // along. Red must therefore be 0.25 and 0.5 at the new ends.
  const Corners line = {{-64, 20.5, black}, {192, 20.5, red}};
  start();
  const auto pieces = fed_primitives([&] { draw(GL_LINES, line); });
  ASSERT_EQ(pieces.size(), 1u);
  for (int end : {0, 1}) {
    EXPECT_NEAR(pieces[0].vertices[end].position[0], 64 * end, 1e-3);
    EXPECT_NEAR(pieces[0].vertices[end].color[0], 0.25 + 0.25 * end, 0.006);
  }
  // A flat line takes the colour of its last vertex. That vertex is cut off here, so its red has
  // to pass to the end that replaces it.
  glShadeModel(GL_FLAT);
  EXPECT_TRUE(shows_box(picture_of(GL_LINES, line), {0, 20, 64, 1}, red));
}

TEST_F(Clipping, AnUnfilledQuadShowsNoDiagonal) {
  start();
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  // Two corners lie right of the window, so the quad has to be clipped and cannot go through
  // whole.
  const Corner a{8.5, 8.5}, b{99, 8.5}, c{99, 40.5}, d{8.5, 40.5};
  // The same rectangle starts at different corners, which moves the diagonal between its
  // triangles. A strip takes its corners in pairs, hence the order d, a, c, b.
  for (const auto& [mode, corners] : {std::pair<GLenum, Corners>{GL_QUADS, {a, b, c, d}},
                                      {GL_QUADS, {c, d, a, b}},
                                      {GL_QUAD_STRIP, {d, a, c, b}},
                                      {GL_POLYGON, {b, c, d, a}}}) {
    const Picture outline = picture_of(mode, corners);
    auto expected = [&](int x, int y) {
      // The last column, where the shape is cut, and two corner pixels are accepted as drawn. The
      // rest must be an outline one pixel wide.
      if (x == 63 || (x == 8 && (y == 8 || y == 40))) return outline.at(x, y);
      return Box{8, 8, 99, 33}.holds(x, y) && !Box{9, 9, 99, 31}.holds(x, y) ? white : black;
    };
    EXPECT_TRUE(shows(outline, expected)) << mode;
  }
}

// Clipping changes the flags of the vertices that it cuts, and makes vertices of its own. Neither may reach the arrays
// that the flags came from.
TEST_F(Clipping, EdgeFlagsAreLeftInTheClientsArrayAndInAList) {
  start();
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  constexpr int quads = 4, vertices = 4 * quads;
  Corners corners;
  for (int i = 0; i < vertices; ++i) {
    const int corner = i % 4, bottom = 4 + 15 * (i / 4);
    // Each quad starts left of the window and reaches past its right side, so both ends are cut.
    // The constant supplies a mixed pattern of edge flags, one bit per vertex: the first four are
    // 1, 0, 1, 1, which hides the second edge of the first quad.
    corners.push_back({corner == 1 || corner == 2 ? 99.5f : -9.5f + 5 * corner, float(bottom + 10 * (corner >= 2)),
                       white, bool(0xB5C3A69Du >> i & 1)});
  }
  const Picture expected = picture_of(GL_QUADS, corners);
  // An empty picture would make the comparisons below meaningless.
  EXPECT_FALSE(shows_only(expected, black));

  std::vector<GLfloat> positions;
  std::vector<GLboolean> flags(vertices + 8, GL_TRUE);  // a lock that ends short of the array
  for (int i = 0; i < vertices; ++i) {
    positions.insert(positions.end(), {corners[i].x, corners[i].y});
    flags[i] = corners[i].edge;
  }
  const std::vector<GLboolean> given = flags;
  std::vector<GLuint> indices(vertices);
  std::iota(indices.begin(), indices.end(), 0);
  glVertexPointer(2, GL_FLOAT, 0, positions.data());
  glEdgeFlagPointer(0, flags.data());
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_EDGE_FLAG_ARRAY);
  const auto draw_arrays = [&] { glDrawElements(GL_QUADS, vertices, GL_UNSIGNED_INT, indices.data()); };
  GL_EXTENSION(glLockArraysEXT)(0, vertices);
  // Drawn twice, because flags spoilt by the first run might not show until the second.
  for (int run = 0; run < 2; ++run) EXPECT_TRUE(same_picture(picture_of(draw_arrays), expected)) << run;
  GL_EXTENSION(glUnlockArraysEXT)();
  EXPECT_EQ(flags, given);

  // One list is compiled from the arrays and the other from single vertices. Each is called twice
  // for the same reason as above.
  glNewList(1, GL_COMPILE);
  draw_arrays();
  glEndList();
  glNewList(2, GL_COMPILE);
  draw(GL_QUADS, corners);
  glEndList();
  for (GLuint list : {1, 2}) {
    for (int run = 0; run < 2; ++run) {
      EXPECT_TRUE(same_picture(picture_of([=] { glCallList(list); }), expected)) << list << ", " << run;
    }
  }
}

TEST_F(Clipping, AClippedBatchFallsIntoTrianglesInTheOrderOfItsVertices) {
  start();
  const Corners corners = {{8, 8}, {9, 40}, {30, 8}, {31, 40}, {-9, 8}};  // the last is outside, and completes nothing
  // The numbers are vertices in the order they were given, three per triangle. The strip's quad
  // runs 0, 1, 3, 2, so its second triangle is 2, 1, 3, which keeps the winding.
  for (const auto& [mode, order] :
       {std::pair<GLenum, std::array<int, 6>>{GL_QUADS, {0, 1, 2, 0, 2, 3}}, {GL_QUAD_STRIP, {0, 1, 2, 2, 1, 3}}}) {
    const auto triangles = fed_primitives([&] { draw(mode, corners); });
    ASSERT_EQ(triangles.size(), 2u);
    // Feedback names a triangle's last vertex first.
    for (int i = 0; i < 6; ++i) {
      // With the last vertex first, vertex k of a triangle is found at (k + 1) % 3. The x
      // coordinates 8, 9, 30 and 31 all differ, so x alone identifies a vertex.
      EXPECT_NEAR(triangles[i / 3].vertices[(i + 1) % 3].position[0], corners[order[i]].x, 0.01) << mode << ", " << i;
    }
  }
}

TEST_F(Clipping, ClippedPointsAndLinesSpareAWindowOnTop) {
  const SceneOptions options;
  start(options);
  // Covers the middle of the scene's window, columns and rows 16 to 47.
  void* cover = zsim::open_plain_window(options.x + 16, options.y + 16, 32, 32);
  zsim::fill_screen(zsim::window_rect(cover), 0x0000FF);
  auto under_cover = [](Box drawn) {
    return [drawn](int x, int y) { return Box{16, 16, 32, 32}.holds(x, y) ? blue : drawn.holds(x, y) ? white : black; };
  };
  glPointSize(9);
  // The point at 99 is outside and forces clipping. The other is 9 wide and starts at column 12,
  // so it lies partly under the cover.
  EXPECT_TRUE(shows(picture_of(GL_POINTS, {{99, 0}, {16.5, 30.5}}), under_cover({12, 26, 9, 9})));
  EXPECT_TRUE(shows(picture_of(GL_LINES, {{-9, 30.5}, {99, 30.5}}), under_cover({0, 30, 64, 1})));
  zsim_close_window(cover);
}

// Whether a batch goes whole or through the clipper, on every processor, as software draws it.
TEST_F(Clipping, APrimitiveWithACornerThatIsNoPointIsNotDrawn) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN(), infinity = std::numeric_limits<float>::infinity();
  // Not-a-number in different coordinates and with either sign, infinities, a vertex of all zeros,
  // and a w so small that it is denormal.
  const std::array<float, 4> corners[] = {{nan, 40, 0, 1},   {40, 40, nan, 1},      {40, 40, 0, nan},
                                          {40, 40, 0, -nan}, {40, 40, 0, infinity}, {infinity, 40, 0, infinity},
                                          {0, 0, 0, 0},      {0, 0, 0, 1e-40f}};
  for (ZsimProcessor processor : all_processors) {
    start({.processor = processor});
    on_roads(all_roads, [&] {
      for (const auto& [x, y, z, w] : corners) {
        SCOPED_TRACE(testing::Message() << processor << ": " << x << ", " << y << ", " << z << ", " << w);
        // With 50 the third triangle and the line have their known corners in the window. With 80
        // one of these is outside, which sends the batch the other way.
        for (float far : {50.0f, 80.0f}) {  // the second lies outside
          const Picture drawn = picture_of([&] {
            glBegin(GL_TRIANGLES);
            // The first six points form two good triangles, the square from 4 to 20. The last two
            // wait for the bad corner to complete a third, which must vanish without taking its
            // neighbours along.
            for (auto [px, py] :
                 {std::pair{4.0f, 4.0f}, {20, 4}, {20, 20}, {4, 4}, {20, 20}, {4, 20}, {30, 30}, {far, 30}})
              glVertex2f(px, py);
            glVertex4f(x, y, z, w);
            glEnd();
            glBegin(GL_LINES);
            glVertex2f(far, 50);
            glVertex4f(x, y, z, w);
            glEnd();
            glBegin(GL_POINTS);
            glVertex4f(x, y, z, w);
            glEnd();
          });
          EXPECT_TRUE(shows_box(drawn, {4, 4, 16, 16}, white)) << far;
        }
      }
    });
  }
}

// The machine counts a fault for any malformed packet or stray access.
TEST_F(Clipping, WildVerticesDoNoHarm) {
  constexpr float infinity = std::numeric_limits<float>::infinity();
  const float wild[] = {0, 1, -1, 8, 16, 16.000002f, -1e-30f, 1e30f, -3e38f, infinity, -infinity, std::nanf("")};
  // Constructed without a seed, the generator produces the same sequence in each run, so a failure
  // can be repeated.
  std::mt19937 random;
  // Three picks out of four come from the first six values, which are moderate, and the rest from
  // the whole array. The order of the array therefore matters. Wild values alone would leave few
  // primitives with anything to draw.
  auto value = [&] { return wild[random() % (random() % 4 ? 6 : std::size(wild))]; };
  for (ZsimProcessor processor : all_processors) {
    start({.processor = processor, .width = 16, .height = 16});
    for (int plane = 0; plane < 6; ++plane) clip_to(plane, plane - 2.5, 1, 8);
    for (int round = 0; round < 40; ++round) {
      for (GLenum capability : {GL_CLIP_PLANE0, GL_CLIP_PLANE3, GL_STENCIL_TEST, GL_POLYGON_OFFSET_FILL, GL_FOG}) {
        (random() % 2 ? glEnable : glDisable)(capability);
      }
      // Halfway through, four planes go for good, and the random choices above decide about the
      // remaining two.
      if (round == 20)
        for (int plane : {1, 2, 4, 5}) glDisable(GL_CLIP_PLANE0 + plane);
      // Goes through the ten primitive modes, from GL_POINTS as 0 to GL_POLYGON as 9, four times
      // each.
      glBegin(round % 10);
      for (int i = 0; i < 20; ++i) glVertex4f(value(), value(), value(), value());
      glEnd();
    }
  }
}

}  // namespace
