// The ten primitive modes and the state that shapes them, on every road from glBegin to the screen.
#include <array>
#include <cmath>
#include <iterator>

#include "support/geometry.h"

namespace {

using Primitives = GeometryScene;

constexpr Rgb grey{100, 100, 100};
constexpr Box left_half{8, 8, 16, 16}, right_half{24, 8, 16, 16}, both_halves{8, 8, 32, 16};

// Counter-clockwise over both halves. The vertices at (60, 60) complete nothing.
const struct {
  GLenum mode;
  Corners corners;
} shapes[] = {
    {GL_TRIANGLES, {{8, 8}, {40, 8}, {40, 24}, {8, 8}, {40, 24}, {8, 24}, {60, 60}, {50, 60}}},
    {GL_TRIANGLE_STRIP, {{8, 24}, {8, 8}, {24, 24}, {24, 8}, {40, 24}, {40, 8}}},
    {GL_TRIANGLE_FAN, {{24, 8}, {40, 8}, {40, 24}, {8, 24}, {8, 8}}},
    {GL_QUADS,
     {{8, 8}, {24, 8}, {24, 24}, {8, 24}, {24, 8}, {40, 8}, {40, 24}, {24, 24}, {60, 60}, {50, 60}, {50, 50}}},
    {GL_QUAD_STRIP, {{8, 24}, {8, 8}, {24, 24}, {24, 8}, {40, 24}, {40, 8}, {60, 60}}},
    {GL_POLYGON, {{8, 8}, {24, 8}, {40, 8}, {40, 24}, {8, 24}}},
};

// Each shape must fill exactly the same box. Blending adds each fragment to the black beneath, so
// a seam drawn by both neighbours would read 200 and a gap 0. Culling back faces must leave the
// shape whole and culling front faces must remove it; a strip triangle with reversed winding would
// leave a hole in the first picture and appear in the second.
TEST_F(Primitives, EveryFilledModeCoversEachPixelOnceAndKeepsItsWinding) {
  start();
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glEnable(GL_CULL_FACE);
  on_roads(all_roads, [&] {
    // The binding copies the entry, so the grey written into its corners does not reach the table,
    // which another test draws too.
    for (auto [mode, corners] : shapes) {
      SCOPED_TRACE(mode);
      for (Corner& corner : corners) corner.color = grey;
      glCullFace(GL_BACK);
      EXPECT_TRUE(shows_box(picture_of(mode, corners), both_halves, grey, black, {1}));
      glCullFace(GL_FRONT);
      EXPECT_TRUE(shows_only(picture_of(mode, corners), black));
    }
  });
}

// Corners given no colour are drawn white, so a shape coloured from the wrong vertex shows up. The
// colour comes from the last vertex of each triangle or quad, but from the first of a polygon. In
// the strip, the triangles ending at vertices 2 and 3 fill the left half in red, and those ending
// at 4 and 5 the right half in blue.
TEST_F(Primitives, FlatShadingTakesTheProvokingVertexClippedOrNot) {
  const struct {
    GLenum mode;
    Corners corners;
    Rgb left, right;
  } cases[] = {
      {GL_TRIANGLES, {{8, 8}, {40, 8}, {40, 24, red}, {8, 8}, {40, 24}, {8, 24, red}}, red, red},
      {GL_TRIANGLE_STRIP, {{8, 24}, {8, 8}, {24, 24, red}, {24, 8, red}, {40, 24, blue}, {40, 8, blue}}, red, blue},
      {GL_QUADS, {{8, 8}, {24, 8}, {24, 24}, {8, 24, red}, {24, 8}, {40, 8}, {40, 24}, {24, 24, blue}}, red, blue},
      {GL_QUAD_STRIP, {{8, 24}, {8, 8}, {24, 24}, {24, 8, red}, {40, 24}, {40, 8, blue}}, red, blue},
      {GL_POLYGON, {{8, 8, green}, {24, 8}, {40, 8}, {40, 24}, {8, 24}}, green, green},
  };
  start();
  glShadeModel(GL_FLAT);
  // 64 cuts nothing off, while 36 leaves 12 of the right half's 16 columns. The colouring corners
  // at x = 40 are then clipped away, and the pieces must still carry their colour.
  for (int right_end : {64, 36}) {
    clip_to(0, -1, 0, right_end);
    on_roads(all_roads, [&] {
      for (const auto& c : cases) {
        auto expected = [&](int x, int y) {
          return left_half.holds(x, y) ? c.left : right_half.holds(x, y) && x < right_end ? c.right : black;
        };
        EXPECT_TRUE(shows(picture_of(c.mode, c.corners), expected)) << "mode " << c.mode << " to x = " << right_end;
      }
    });
  }
}

TEST_F(Primitives, PointsAndLinesHaveTheirSizeAndAreNeverCulled) {
  start();
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT_AND_BACK);
  draw_box(both_halves, red);
  on_roads({whole_runs, in_software}, [&] {
    for (int size : {1, 3}) {
      glPointSize(size);
      glLineWidth(size);
      const int side = 20 - size / 2;
      EXPECT_TRUE(shows_box(picture_of(GL_POINTS, {{20.5, 20.5}}), {side, side, size, size}, white));
      // The pixel in which a line ends is left out: from 8.25 to 40.25 it fills columns 8 to 39,
      // which is 32. The third vertex has no partner and draws nothing.
      EXPECT_TRUE(shows_box(picture_of(GL_LINES, {{8.25, 20.5}, {40.25, 20.5}, {60, 60}}), {8, side, 32, size}, white));
      EXPECT_TRUE(shows_box(picture_of(GL_LINE_STRIP, {{20.5, 8.25}, {20.5, 40.25}}), {side, 8, size, 32}, white, black,
                            {0, 2 * size}));
    }
    glLineWidth(1);
    const Picture loop = picture_of(GL_LINE_LOOP, {{8.5, 8.5}, {40.5, 8.5}, {40.5, 40.5}, {8.5, 40.5}});
    auto outline = [](int x, int y) {
      return Box{8, 8, 33, 33}.holds(x, y) && !Box{9, 9, 31, 31}.holds(x, y) ? white : black;
    };
    EXPECT_TRUE(shows(loop, outline, {0, 4}));
  });
}

// An odd square is centred on the pixel that holds its vertex, an even one on the pixel corner nearest to it.
Box aliased_square(double x, double y, int size) {
  // Size 3 at 20.5 gives floor(20.5) - 1 = 19, so pixels 19 to 21. Size 4 at 20.6 gives
  // floor(21.1) - 2 = 19, so pixels 19 to 22, around corner 21.
  auto first = [size](double at) { return static_cast<int>(std::floor(size % 2 ? at : at + 0.5)) - size / 2; };
  return {first(x), first(y), size, size};
}

// Three checks work together: both roads must agree, the white pixels must add up to a full square
// for each point, and the squares must lie where aliased_square puts them. Tied points get some
// freedom in the third, so the count is what still holds them to their size.
TEST_F(Primitives, AnAliasedPointOfSizeNCoversNByNPixelsWhereverItLies) {
  // Whole, either side of a half and of the next whole: where a corner rounded to the chip's grid meets a pixel centre.
  constexpr double offsets[] = {0, 0.001, 0.25, 0.4999, 0.5, 0.5001, 0.75, 0.999};
  constexpr int count = std::size(offsets);
  // The y offsets run through the table backwards, so each point pairs two different ones: point 0
  // lies at (8, 32.999) and point 1 at (24.001, 32.75). Points stand about 16 pixels apart, so
  // even squares of 12 stay clear of each other.
  auto place = [&](int i) { return std::array{8 + 16 * i + offsets[i], 32 + offsets[count - 1 - i]}; };
  // Exactly on a whole or a half, the transform's rounding decides which pixel the point is nearest.
  auto tied = [&](int i) {
    auto on_tie = [](double offset) { return offset == 0 || offset == 0.5; };
    return on_tie(offsets[i]) || on_tie(offsets[count - 1 - i]);
  };
  start({.width = 16 * count, .height = 64});
  for (int size = 1; size <= 12; ++size) {
    SCOPED_TRACE(testing::Message() << "size " << size);
    glPointSize(static_cast<GLfloat>(size));
    const auto draw_points = [&] {
      glBegin(GL_POINTS);
      for (int i = 0; i < count; ++i) glVertex2d(place(i)[0], place(i)[1]);
      glEnd();
    };
    const Picture chip = picture_of(draw_points);
    glEnable(GL_STENCIL_TEST);
    const Picture software = picture_of(draw_points);
    glDisable(GL_STENCIL_TEST);

    EXPECT_TRUE(same_picture(chip, software));
    EXPECT_EQ(chip.count(white), count * size * size);
    EXPECT_TRUE(shows(chip, [&](int x, int y) {
      for (int i = 0; i < count; ++i) {
        const Box square = aliased_square(place(i)[0], place(i)[1], size);
        // Around a tied point a margin of one pixel accepts whatever was drawn, since its square
        // may lie a pixel to either side. At size 12 this region is 14 wide and still ends before
        // the next point's.
        if (tied(i) && Box{square.x - 1, square.y - 1, size + 2, size + 2}.holds(x, y)) return chip.at(x, y);
        if (square.holds(x, y)) return white;
      }
      return black;
    }));
  }
}

// The chip's square and the software disc alike.
TEST_F(Primitives, ASmoothPointKeepsWithinTheSizeRange) {
  start();
  GLfloat range[2] = {};
  glGetFloatv(GL_POINT_SIZE_RANGE, range);
  const Box largest_square = aliased_square(32, 32, static_cast<int>(range[1]));
  glEnable(GL_POINT_SMOOTH);
  on_roads({whole_runs, in_software}, [&] {
    glPointSize(range[1]);
    const Picture largest = picture_of(GL_POINTS, {{32, 32}});
    EXPECT_TRUE(shows(largest, [&](int x, int y) { return largest_square.holds(x, y) ? largest.at(x, y) : black; }));
    // A disc fills about 0.785 of its square and a filled square all of it, so both clear a half,
    // and an empty picture does not.
    EXPECT_GT(largest.count(white), range[1] * range[1] / 2);
    for (float size : {range[1] + 0.5f, 2 * range[1], 64.0f}) {
      glPointSize(size);
      EXPECT_TRUE(same_picture(picture_of(GL_POINTS, {{32, 32}}), largest)) << "size " << size;
    }
  });
  glPointSize(range[1]);
  EXPECT_TRUE(shows_box(picture_of(GL_POINTS, {{32, 32}}), largest_square, white));
}

// The blend stores colour times coverage, so the red channel reads the coverage directly. For
// width 4 it falls by about a quarter for each row away from row 20: 255, 192, 128, 64 and then 0
// at row 24. Rows beyond that are clamped at 0.
TEST_F(Primitives, ASmoothLineFadesTowardsItsRims) {
  start();
  glEnable(GL_LINE_SMOOTH);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ZERO);
  glLineWidth(4);
  for (GLenum shading : {GL_SMOOTH, GL_FLAT}) {
    glShadeModel(shading);
    // With the depth test the packet carries whole vertices.
    on_roads({whole_runs, NamedRoad{"with depth", GL_DEPTH_TEST}}, [&] {
      // A flat line takes the colour of its second vertex, so the blue of the first must not show.
      // Under smooth shading both ends are red, and one expectation serves both.
      const Picture line = picture_of(GL_LINES, {{8, 20.5, shading == GL_FLAT ? blue : red}, {56, 20.5, red}});
      for (int y = 14; y < 27; ++y) {
        EXPECT_TRUE(same_color(line.at(30, y), {std::max(0, 255 - std::abs(y - 20) * 255 / 4), 0, 0}, 2))
            << "row " << y;
      }
    });
  }
}

// The quad at z = 0.5 has depth 0.25 and the line at -0.5 has 0.75, so the line loses where they
// overlap. It is drawn second, so without the depth test blending would put it on top.
TEST_F(Primitives, ASmoothLineBehindAQuadIsHidden) {
  start();
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LINE_SMOOTH);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glLineWidth(3);
  on_roads({whole_runs, in_software}, [&] {
    constexpr Box quad{16, 8, 24, 40};
    const Picture scene = picture_of([&] {
      draw_box(quad, blue, 0.5f);
      glColor3ub(255, 0, 0);
      glBegin(GL_LINES);
      glVertex3f(8, 20.5f, -0.5f);
      glVertex3f(56, 36.5f, -0.5f);
      glEnd();
    });
    EXPECT_TRUE(shows(scene, [&](int x, int y) { return quad.holds(x, y) ? blue : scene.at(x, y); }));
    EXPECT_GT(scene.count(red, 100), 10);  // where the quad does not hide it
  });
}

// The flag on b belongs to the edge that starts there, so b to c is missing and the other three
// edges remain. In point mode the flag hides the corner itself, which leaves a, c and d. Listing
// the corners backwards shows the back face, and so points in place of lines.
TEST_F(Primitives, UnfilledPolygonsShowTheirFlaggedEdgesByFace) {
  const Corner a{8.5, 8.5}, b{40.5, 8.5, white, false}, c{40.5, 40.5}, d{8.5, 40.5};
  start();
  glPolygonMode(GL_FRONT, GL_LINE);
  glPolygonMode(GL_BACK, GL_POINT);
  on_roads({whole_runs, in_software}, [&] {
    const Picture edges = picture_of(GL_LINES, {a, b, c, d, d, a}), points = picture_of(GL_POINTS, {a, c, d});
    ASSERT_EQ(points.count(white), 3);
    for (GLenum mode : {GL_QUADS, GL_POLYGON}) {
      EXPECT_TRUE(same_picture(picture_of(mode, {a, b, c, d}), edges));
      EXPECT_TRUE(same_picture(picture_of(mode, {d, c, b, a}), points));
    }
    glEnable(GL_CULL_FACE);
    EXPECT_TRUE(shows_only(picture_of(GL_QUADS, {d, c, b, a}), black));
    // Its first three vertices lie in a line, and say nothing of its face.
    EXPECT_TRUE(shows_only(picture_of(GL_POLYGON, {a, {8.5, 20.5}, d, c, b}), black));
    glDisable(GL_CULL_FACE);
  });
}

// Only separate triangles, quads and polygons have edge flags. Whatever flag is left over, every edge and corner of a
// strip or fan shows, whole or clipped, on every road, and however its vertices arrive.
TEST_F(Primitives, StripsAndFansShowEveryEdgeWhateverTheEdgeFlag) {
  const std::pair<GLenum, Corners> unflagged[] = {
      {GL_TRIANGLE_STRIP, {{8.5, 40.5}, {8.5, 8.5}, {24.5, 40.5}, {24.5, 8.5}, {40.5, 40.5}, {50.5, 8.5}}},
      {GL_TRIANGLE_FAN, {{30.5, 8.5}, {50.5, 8.5}, {50.5, 40.5}, {20.5, 50.5}, {8.5, 30.5}}},
      {GL_QUAD_STRIP, {{8.5, 40.5}, {8.5, 8.5}, {24.5, 40.5}, {24.5, 8.5}, {50.5, 40.5}, {40.5, 8.5}}},
  };
  std::vector<GLfloat> positions;
  const std::vector<GLboolean> hidden(8, GL_FALSE);
  const std::vector<GLuint> indices = {0, 1, 2, 3, 4, 5, 6, 7};
  for (ZsimProcessor processor : all_processors) {
    SCOPED_TRACE(processor);
    start({.processor = processor});
    glVertexPointer(2, GL_FLOAT, 0, positions.data());
    glEdgeFlagPointer(0, hidden.data());
    for (GLenum polygons : {GL_LINE, GL_POINT}) {
      glPolygonMode(GL_FRONT_AND_BACK, polygons);
      on_roads(all_roads, [&] {
        for (auto [mode, corners] : unflagged) {
          // The order matters: the insertion below stays in this copy of corners, so the pass
          // without clipping has to come first.
          for (bool clipped : {false, true}) {
            SCOPED_TRACE(testing::Message() << polygons << ", " << mode << (clipped ? ", clipped" : ""));
            // Corners beyond the window, with which the last triangles or quad reach out of it.
            if (clipped) corners.insert(corners.end(), {{99.5, 40.5}, {99.5, 8.5}});
            // Drawn with the flags at their default. Each way below then draws the same corners
            // with the flags cleared, through immediate mode, a display list or arrays, and must
            // match this picture.
            const Picture expected = picture_of(mode, corners);
            ASSERT_GE(expected.count(white), 5);

            Corners flagged = corners;
            for (Corner& corner : flagged) corner.edge = false;
            positions.clear();
            for (const Corner& corner : corners) positions.insert(positions.end(), {corner.x, corner.y});
            // Refilling the vector may move its storage, so the pointer is given again for each
            // set of corners.
            glVertexPointer(2, GL_FLOAT, 0, positions.data());
            const int count = int(corners.size());
            glNewList(1, GL_COMPILE);
            draw(mode, flagged);
            glEndList();
            // From an array of flags, or with the current flag.
            const auto from_arrays = [&](bool flag_array, const std::function<void()>& drawing) {
              // The closure outlives this call, so it has to copy flag_array and drawing;
              // references to them would dangle.
              return [=] {
                glEnableClientState(GL_VERTEX_ARRAY);
                (flag_array ? glEnableClientState : glDisableClientState)(GL_EDGE_FLAG_ARRAY);
                glEdgeFlag(GL_FALSE);
                drawing();
                glEdgeFlag(GL_TRUE);
                glDisableClientState(GL_VERTEX_ARRAY);
              };
            };
            const auto locked = [&] {
              GL_EXTENSION(glLockArraysEXT)(0, count);
              glDrawElements(mode, count, GL_UNSIGNED_INT, indices.data());
              GL_EXTENSION(glUnlockArraysEXT)();
            };
            const std::function<void()> ways[] = {
                [&] { draw(mode, flagged); },
                [&] { glCallList(1); },
                from_arrays(true, [&] { glDrawArrays(mode, 0, count); }),
                from_arrays(true, locked),
                from_arrays(false, locked),
            };
            for (int run = 0; run < 2; ++run) {
              for (const auto& way : ways) {
                EXPECT_TRUE(same_picture(picture_of(way), expected)) << "way " << &way - ways << ", run " << run;
              }
            }
          }
        }
      });
    }
  }
}

// Back faces are drawn as points, so the number of primitives fed tells the face: one triangle for
// a front face, three points for a back one. Both row orders must give the same answer.
TEST_F(Primitives, FacingDoesNotDependOnTheOrderOfABitmapsRows) {
  for (bool top_down : {true, false}) {
    boot();
    void* bitmap = zsim::open_bitmap({.top_down = top_down});
    ASSERT_TRUE(wglMakeCurrent(bitmap, create_context(bitmap)));
    use_pixel_coordinates(64, 64);
    glPolygonMode(GL_BACK, GL_POINT);
    EXPECT_EQ(fed_primitives([] { draw(GL_TRIANGLES, {{8, 8}, {40, 8}, {8, 40}}); }).size(), 1u);
    EXPECT_EQ(fed_primitives([] { draw(GL_TRIANGLES, {{8, 8}, {8, 40}, {40, 8}}); }).size(), 3u);
  }
}

TEST_F(Primitives, PolygonOffsetMovesEachPolygonByItsOwnSlope) {
  start();
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2, 100);
  // The first triangle is level, and the second falls by 0.25 over 16 pixels. They share two vertices.
  const auto triangles = fed_primitives([] {
    glBegin(GL_TRIANGLE_STRIP);
    for (auto [x, y, z] : {std::array{8.f, 8.f, 0.f}, {24.f, 8.f, 0.f}, {24.f, 24.f, 0.f}, {40.f, 8.f, -.5f}}) {
      glVertex3f(x, y, z);
    }
    glEnd();
  });
  ASSERT_EQ(triangles.size(), 2u);
  // Half depth plus 100 steps of 1/65536 gives about 0.5015. In the second triangle the slope adds
  // 2 * 0.25 / 16 = 0.03125, giving about 0.5328 for a corner that is also at z = 0. An offset
  // written into a vertex that both triangles share would spoil one of the two.
  const double level = 0.5 + 100.0 / 65536;
  EXPECT_NEAR(triangles[0].vertices[0].position[2], level, 2e-5);
  EXPECT_NEAR(triangles[1].vertices[1].position[2], level + 2 * 0.25 / 16, 2e-5);

  // A triangle with legs of 0.02 pixels is expected at the plain 0.5. It gets no offset at all,
  // not even the constant part, which would show as 0.0015.
  const auto sliver = fed_primitives([] { draw(GL_TRIANGLES, {{8, 8}, {8.02f, 8}, {8, 8.02f}}); });
  ASSERT_EQ(sliver.size(), 1u);
  EXPECT_NEAR(sliver[0].vertices[0].position[2], 0.5, 2e-5);

  glEnable(GL_DEPTH_TEST);
  for (auto [units, winner] : {std::pair{-2, green}, {2, red}}) {
    clear_to(black);
    glPolygonOffset(0, 0);
    draw_box(both_halves, red);
    glPolygonOffset(0, units);
    draw_box(both_halves, green);
    EXPECT_TRUE(shows_box(picture(), both_halves, winner));
  }
}

// Powers of two, where a 32-bit depth's step doubles, just below them, and depths all the way through. 0.5 stands
// just above a 16-bit step.
std::vector<float> offset_depths(size_t count) {
  // The loop gives 24 depths from 0.5 down to about 1/4096, each power with a neighbour just below
  // it, and one more follows close to 1. The rest are spread evenly by their index: for a count of
  // 256 from 25.37 / 256, about 0.099, to 255.37 / 256, about 0.998.
  std::vector<float> depths;
  for (int k = 1; k <= 12; ++k) {
    for (float nearer : {1.f, 1 - 0x1p-20f}) depths.push_back(std::ldexp(nearer, -k));
  }
  depths.push_back(1 - 0x1p-12f);
  while (depths.size() < count) depths.push_back((depths.size() + 0.37f) / count);
  return depths;
}

// The grid is drawn twice at the same depths, red and then green with an offset of one unit. The
// second pass uses a strict comparison, so where a unit is lost in rounding the new depth equals
// the stored one, the green fails and red shows through. The factor is 0, so the slope of a rising
// box adds nothing.
TEST_F(Primitives, AUnitOfPolygonOffsetMovesTheStoredDepthAStepAtEveryDepth) {
  constexpr int side = 64, cell = 4, per_row = side / cell;
  const std::vector<float> depths = offset_depths(per_row * per_row);
  // A box of the grid at depth d, and nearer by `rise` for each pixel to the right.
  const auto draw_grid = [&](float rise) {
    glBegin(GL_QUADS);
    for (size_t i = 0; i < depths.size(); ++i) {
      const float x = i % per_row * cell, y = i / per_row * cell, z = 1 - 2 * depths[i];
      for (auto [dx, dy] : {std::pair{0, 0}, {cell, 0}, {cell, cell}, {0, cell}})
        glVertex3f(x + dx, y + dy, z + 2 * rise * dx);
    }
    glEnd();
  };
  for (int depth_bits : {16, 32}) {
    start({.width = side, .height = side, .depth_bits = depth_bits, .stencil_bits = 8});
    glEnable(GL_DEPTH_TEST);
    on_roads({whole_runs, in_software}, [&] {
      for (float units : {1.f, -1.f}) {
        for (float rise : {0.f, 1e-5f}) {
          SCOPED_TRACE(testing::Message() << depth_bits << " bits, units " << units << ", rise " << rise);
          const uint64_t triangles = chip_triangles();
          clear_to(black);
          glDepthFunc(GL_ALWAYS);
          glColor3ub(255, 0, 0);
          draw_grid(rise);
          glDepthFunc(units > 0 ? GL_GREATER : GL_LESS);
          glEnable(GL_POLYGON_OFFSET_FILL);
          glPolygonOffset(0, units);
          glColor3ub(0, 255, 0);
          draw_grid(rise);
          glDisable(GL_POLYGON_OFFSET_FILL);
          EXPECT_TRUE(shows_only(picture(), green));
          // Ties the result to the road: the chip's count stands still exactly when the stencil
          // test sends the drawing to software.
          EXPECT_EQ(chip_triangles() == triangles, glIsEnabled(GL_STENCIL_TEST));
        }
      }
    });
  }
}

// With black fog over a red box, the red channel is the factor times 255. The linear factor is (2
// - d) / 2: at eye distance 0.5 it is 0.75, or 191, and at fog coordinate 1.5 it is 0.25, or 63.
// The exponential modes start from density times distance, 0.5 * 1.5 = 0.75.
TEST_F(Primitives, FogFollowsTheEyeDistanceOrTheFogCoordinate) {
  const struct {
    GLenum mode, source;
    double factor;
  } cases[] = {
      {GL_LINEAR, GL_FRAGMENT_DEPTH_EXT, 0.75},
      {GL_LINEAR, GL_FOG_COORDINATE_EXT, 0.25},
      {GL_EXP, GL_FOG_COORDINATE_EXT, std::exp(-0.75)},
      {GL_EXP2, GL_FOG_COORDINATE_EXT, std::exp(-0.75 * 0.75)},
  };
  start();
  glEnable(GL_FOG);
  glFogf(GL_FOG_END, 2);
  glFogf(GL_FOG_DENSITY, 0.5);
  // A negative coordinate counts by its size, so this is a distance of 1.5.
  GL_EXTENSION(glFogCoordfEXT)(-1.5);
  on_roads({whole_runs, in_software}, [&] {
    for (const auto& c : cases) {
      glFogi(GL_FOG_MODE, c.mode);
      glFogi(GL_FOG_COORDINATE_SOURCE_EXT, c.source);
      // It overhangs the window, so that clipping must carry the factor too.
      const Picture fogged = picture_of([] { draw_box({-10, 8, 50, 16}, red, -0.5); });
      EXPECT_TRUE(shows_box(fogged, {0, 8, 40, 16}, {int(c.factor * 255), 0, 0}, black, {2})) << c.mode;
    }
  });
}

// The rectangle sets no colour of its own, so it shows what the context holds. Colours given while
// lighting or colour material was on must still be current once both are off.
TEST_F(Primitives, TheCurrentColourIsTheLastOneGiven) {
  start();
  auto rectangle = [&] { return picture_of([] { glRecti(8, 8, 40, 24); }); };
  glEnable(GL_LIGHTING);
  glColor3d(0, 1, 0);
  glDisable(GL_LIGHTING);
  EXPECT_TRUE(shows_box(rectangle(), both_halves, green));

  glEnable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  glColor3ub(0, 0, 255);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_LIGHTING);
  EXPECT_TRUE(shows_box(rectangle(), both_halves, blue));

  glColor3b(-1, 127, 64);
  EXPECT_TRUE(shows_box(rectangle(), both_halves, {0, 255, 128}));
  glColor3f(2, -0.5, 0);
  EXPECT_TRUE(shows_box(rectangle(), both_halves, red));

  // A colour inside a primitive leaves the earlier vertices the one from before it.
  clear_to(black);
  glBegin(GL_POINTS);
  glVertex2f(8.5, 8.5);
  glColor3us(0, 65535, 0);
  glVertex2f(9.5, 8.5);
  glEnd();
  EXPECT_TRUE(shows(picture(), [](int x, int y) { return y != 8 ? black : x == 8 ? red : x == 9 ? green : black; }));

  // Also when it packs to the same bytes as the one before.
  glColor3d(2, 0, 0);
  // Both calls pack to full red, but the first gives 2 and the second 1. Skipping the second as
  // unchanged would leave 2 for colour material to copy into the diffuse colour.
  glColor3ub(255, 0, 0);
  glEnable(GL_COLOR_MATERIAL);
  GLfloat diffuse[4];
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  EXPECT_EQ(diffuse[0], 1);
}

TEST_F(Primitives, TextureCoordinatesAreDividedByQWhereverItWasSet) {
  start();
  use_quartered_texture();
  glPointSize(16);
  on_roads({whole_runs, in_software}, [&] {
    glTexCoord4f(1.25, 0.25, 0, 2);  // undivided, this would lie in the red quarter
    EXPECT_TRUE(shows_box(picture_of([] { draw_box(both_halves, white); }), both_halves, green));
    EXPECT_TRUE(shows_box(picture_of(GL_POINTS, {{16.1f, 16.1f}}), left_half, green, black, {0, 64}));

    // s / q passes a half where x = 48, not midway.
    const Picture slanted = picture_of([] {
      glBegin(GL_QUAD_STRIP);
      // The left edge has s = 0 and q = 3, the right edge s = 1 and q = 1. Three quarters of the
      // way across s is 0.75 and q is 1.5, so the quotient is a half there.
      for (int i = 0; i < 4; ++i) {
        glTexCoord4f(i / 2, 0, 0, i < 2 ? 3 : 1);
        glVertex2i(i / 2 * 64, i % 2 * 64);
      }
      glEnd();
    });
    EXPECT_TRUE(shows_box(slanted, {0, 0, 48, 64}, red, green));
  });
}

// Ambient and diffuse are black, so the picture shows the specular colour alone. Facing away
// reverses both the front-face rule and the normal, and two-sided lighting flips the normal again
// for the back face. Both passes thus light the surface along +x equally and differ in the
// material used: red for the front and blue for the back.
TEST_F(Primitives, EachFaceTakesItsOwnSpecularColour) {
  const GLfloat none[] = {0, 0, 0, 1}, front[] = {1, 0, 0, 1}, back[] = {0, 0, 1, 1}, behind[] = {1, 0, -0.1f, 0};
  start();
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL_EXT, GL_SEPARATE_SPECULAR_COLOR_EXT);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, none);
  glMaterialfv(GL_FRONT, GL_SPECULAR, front);
  glMaterialfv(GL_BACK, GL_SPECULAR, back);
  glLightfv(GL_LIGHT0, GL_POSITION, behind);
  glFogi(GL_FOG_MODE, GL_LINEAR);  // whose factor is 1 at the eye, and must reach the back face too
  glEnable(GL_FOG);
  clip_to(0, -1, 0, 36);
  on_roads({whole_runs, in_software}, [&] {
    for (const auto& [mode, corners] : shapes) {
      for (GLenum shading : {GL_SMOOTH, GL_FLAT}) {
        glShadeModel(shading);
        for (bool facing_away : {false, true}) {
          glFrontFace(facing_away ? GL_CW : GL_CCW);
          glNormal3f(facing_away ? -1 : 1, 0, 0);
          EXPECT_TRUE(shows_box(picture_of(mode, corners), {8, 8, 28, 16}, facing_away ? blue : red, black, {2}))
              << mode;
        }
      }
    }
  });
}

TEST_F(Primitives, AttenuatedPointsAreRoundAndLeaveTheirTextureBound) {
  const GLfloat attenuation[] = {0.25f, 0, 0};  // twice the size
  start();
  GL_EXTENSION(glPointParameterfvEXT)(GL_DISTANCE_ATTENUATION_EXT, attenuation);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 1000);
  glPointSize(16);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ZERO);
  // The size becomes 16 / sqrt(0.25) = 32, a radius of 16 around (32, 32). Pixel (42, 32) is
  // inside; (45, 45) is about 19 away and dark, although a square of that size would cover it;
  // (50, 32) is beyond both.
  const Picture disc = picture_of(GL_POINTS, {{32, 32, green}});
  EXPECT_TRUE(same_color(disc.at(32, 32), green));
  EXPECT_TRUE(same_color(disc.at(42, 32), green));
  EXPECT_TRUE(same_color(disc.at(45, 45), black));
  EXPECT_TRUE(same_color(disc.at(50, 32), black));

  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 45629323);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  glDisable(GL_TEXTURE_2D);
  draw(GL_POINTS, {{32, 32}});
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(Primitives, MisplacedCommandsDrawNothing) {
  start();
  clear_to(black);
  auto error_of = [](auto command) { return command(), glGetError(); };
  EXPECT_EQ(error_of([] { glBegin(GL_POLYGON + 1); }), GLenum{GL_INVALID_ENUM});
  EXPECT_EQ(error_of([] { glEnd(); }), GLenum{GL_INVALID_OPERATION});
  for (auto command : {+[] { glBegin(GL_POINTS); }, +[] { glRecti(0, 0, 9, 9); }, +[] { glRasterPos2i(0, 0); }}) {
    EXPECT_EQ(error_of([=] { glBegin(GL_TRIANGLES), command(), glEnd(); }), GLenum{GL_INVALID_OPERATION});
  }
  draw(GL_TRIANGLES, {{0, 0}, {60, 0}});
  for (int i = 0; i < 3000; ++i) glVertex2i(i % 64, i * 7 % 64);
  EXPECT_TRUE(shows_only(picture(), black));
}

TEST_F(Primitives, SelectionCountsOnlyWhatWouldBeDrawn) {
  auto hit_depths = [](GLenum mode, std::vector<std::array<float, 3>> vertices) {
    // A hit record holds the number of names, then the least and greatest depth scaled to 32 bits.
    // No names are pushed, so the depths are at 1 and 2, and come back as rounded percentages: z =
    // 0.5 has depth 0.25 and gives 25.
    GLuint buffer[8];
    glSelectBuffer(8, buffer);
    glRenderMode(GL_SELECT);
    glBegin(mode);
    for (const auto& vertex : vertices) glVertex3fv(vertex.data());
    glEnd();
    if (glRenderMode(GL_RENDER) == 0) return std::vector<long>{};
    return std::vector{std::lround(buffer[1] / 0x1p32 * 100), std::lround(buffer[2] / 0x1p32 * 100)};
  };
  using Percent = std::vector<long>;
  start();
  const uint64_t triangles = chip_triangles();
  glEnable(GL_CULL_FACE);
  EXPECT_EQ(hit_depths(GL_TRIANGLES, {{8, 8, 0}, {40, 8, .5}, {8, 40, 0}, {9, 9, -1}}), (Percent{25, 50}));
  EXPECT_EQ(hit_depths(GL_TRIANGLES, {{8, 8, 0}, {8, 40, 0}, {40, 8, 0}, {9, 9, 0}}), Percent{});
  EXPECT_EQ(hit_depths(GL_QUADS, {{8, 8, 0}, {8, 99, 0}, {40, 99, 0}, {40, 8, 0}}), Percent{});
  EXPECT_EQ(hit_depths(GL_POLYGON, {{-99, -99, 0}, {300, -99, 0}, {-99, 300, 0}}), (Percent{50, 50}));
  EXPECT_EQ(hit_depths(GL_LINES, {{8, 8, 0}, {9, 9, -.5}, {9, 9, 1}}), (Percent{50, 75}));
  // The line leaves the window at x = 64, halfway along, so the greatest depth is that of z = -0.5
  // and not of the far end.
  EXPECT_EQ(hit_depths(GL_LINES, {{32, 8, 0}, {96, 8, -1}}), (Percent{50, 75}));
  EXPECT_EQ(hit_depths(GL_POINTS, {{8, 8, .5}, {99, 8, 0}}), (Percent{25, 25}));
  EXPECT_EQ(chip_triangles(), triangles);
}

}  // namespace
