// Which pixels software's triangles, lines and points cover, and how much of them.
#include <algorithm>
#include <random>

#include "support/software.h"

namespace {

using SoftwarePrimitives = SoftwareScene;

// Draws triangles, lines and points with the software renderer and compares the window, pixel by
// pixel, with a picture worked out from the geometry. Where cover is counted, add_up_coverage()
// follows start_software() and makes brightness a tally: a gap comes out too dark, a pixel hit
// twice too bright. That tally needs a black window, so the loops clear before they draw. For
// smooth triangles and points samples_in() gives the expected cover, while the tests of stipple,
// culling and texture compare plain colours.
constexpr Rgb grey(int level) { return {level, level, level}; }

// A pixel then shows the sum of its fragments' alphas, out of `full`.
void add_up_coverage(int full) {
  // The destination factor is GL_ONE, so fragments add to what is already there. With `full` at
  // 160, two triangles that split a pixel as 5/16 and 11/16 add 50 and 110, which is 160 again.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glColor4ub(full, full, full, 255);
}

// How many of a pixel's 4 x 4 samples lie in a shape.
int samples_in(int x, int y, const std::function<bool(double, double)>& inside) {
  int count = 0;
  // Samples sit at 0.125, 0.375, 0.625 and 0.875 on both axes. `i / 4` is an integer division and
  // picks the row: i = 6 is column 2, row 1, at (0.625, 0.375).
  for (int i = 0; i < 16; ++i) count += inside(x + 0.125 + i % 4 * 0.25, y + 0.125 + i / 4 * 0.25);
  return count;
}

// Triangles all over the window. A coarse `grain` puts many corners and edges right on the samples.
void draw_jittered_mesh(int grain) {
  constexpr int cells = 8;
  std::minstd_rand random(grain);
  const auto line = [&](int i) { return 8 * i + (i % cells ? float(random() % (3 * grain)) / grain - 1.5f : 0); };
  Place corners[cells + 1][cells + 1];
  for (int j = 0; j <= cells; ++j) {
    for (int i = 0; i <= cells; ++i) corners[j][i] = {line(i), line(j)};
  }
  for (int j = 0; j < cells; ++j) {
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i <= cells; ++i) {
      // Odd rows take the corner with the larger j first, which flips both the diagonal and the
      // winding against even rows.
      for (int k : {j % 2, 1 - j % 2}) glVertex2f(corners[j + k][i].x, corners[j + k][i].y);
    }
    glEnd();
  }
}

TEST_F(SoftwarePrimitives, AMeshCoversEachPixelOnce) {
  start_software();
  add_up_coverage(96);
  for (bool smooth : {false, true}) {
    if (smooth) glEnable(GL_POLYGON_SMOOTH);
    for (int grain : {2, 8, 1000}) {
      clear_to(black);
      draw_jittered_mesh(grain);
      EXPECT_TRUE(shows_only(picture(), grey(96))) << "smooth " << smooth << ", grain " << grain;
    }
  }
}

TEST_F(SoftwarePrimitives, ASmoothTriangleCoversItsSamplesInSixteenths) {
  start_software();
  add_up_coverage(160);
  glEnable(GL_POLYGON_SMOOTH);
  // No sample lies on an edge of either. The second is thinner than a pixel.
  const Place triangles[][3] = {{{3, 2}, {60, 14}, {22, 58}}, {{2, 40}, {62, 45}, {31, 43}}};
  for (const auto& [a, b, c] : triangles) {
    clear_to(black);
    // Corners are moved left and up onto a grid of eighths.
    glLoadIdentity();
    // The shift must vanish in that snapping: 3 becomes 3.1 and drops back to 3, 2 becomes 1.9 and
    // rises to 2. The expected cover therefore uses the corners as given.
    glTranslatef(0.1f, -0.1f, 0);
    draw_primitive(GL_TRIANGLES, {a, b, c});
    const auto inside = [a = a, b = b, c = c](double x, double y) {
      // A cross product, positive to the left of the way from p to q. The three tests hold inside
      // a triangle only if its corners run counterclockwise, as both do here.
      const auto left_of = [=](Place p, Place q) { return (q.x - p.x) * (y - p.y) > (q.y - p.y) * (x - p.x); };
      return left_of(a, b) && left_of(b, c) && left_of(c, a);
    };
    EXPECT_TRUE(shows(picture(), [&](int x, int y) { return grey(10 * samples_in(x, y, inside)); }));
  }
}

TEST_F(SoftwarePrimitives, PolygonStippleIsTiedToTheWindowsBottomLeftCorner) {
  std::array<GLubyte, 128> pattern;
  std::ranges::generate(pattern, std::minstd_rand{});
  std::fill_n(pattern.begin() + 4 * 9, 4, 0);
  const Box box{5, 3, 70, 40};
  const auto expected = [&](int x, int y) {
    // Rows are 4 bytes, with the leftmost pixel in the high bit. Pixel (42, 35) reads pattern row
    // 3, byte 3 * 4 + 10 / 8 = 13, mask 0x80 >> 2 = 0x20.
    return box.holds(x, y) && (pattern[y % 32 * 4 + x % 32 / 8] & 0x80 >> x % 8) ? white : black;
  };

  for (const SurfaceKind& surface : {rgb565, xrgb8888}) {
    start_software(surface, {.width = 80, .height = 45});
    glPolygonStipple(pattern.data());
    glEnable(GL_POLYGON_STIPPLE);
    glEnable(GL_DEPTH_TEST);
    cover_box(Road::span, box);
    EXPECT_TRUE(shows(picture(), expected));

    clear_to(black);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_SMOOTH);
    cover_box(Road::span, box);
    EXPECT_TRUE(shows(picture(), expected));
  }
}

TEST_F(SoftwarePrimitives, CullsByFace) {
  start_software();
  glEnable(GL_CULL_FACE);
  for (GLenum front : {GL_CCW, GL_CW}) {
    for (GLenum culled : {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK}) {
      clear_to(black);
      glFrontFace(front);
      glCullFace(culled);
      draw_box({0, 0, 8, 8}, red);
      // The negative width turns the outline round, so green shows the opposite face to red.
      draw_box({16, 0, -8, 8}, green);
      const Picture drawn = picture();
      // A box appears when the other face is culled: with GL_CCW in front, red survives GL_BACK
      // and green survives GL_FRONT. GL_FRONT_AND_BACK equals neither, so both counts are 0.
      EXPECT_EQ(drawn.count(red), culled == (front == GL_CCW ? GL_BACK : GL_FRONT) ? 64 : 0);
      EXPECT_EQ(drawn.count(green), culled == (front == GL_CCW ? GL_FRONT : GL_BACK) ? 64 : 0);
    }
  }
}

// A window's vertices are raised by this much, so that ties fall as they would with row 0 at the bottom.
constexpr double window_lift = 1.0 / 2048;

TEST_F(SoftwarePrimitives, ALineTakesTheDiamondsThatItLeaves) {
  start_software();
  add_up_coverage(100);
  std::minstd_rand random;
  for (int round = 0; round < 40; ++round) {
    const auto anywhere = [&] { return 2 + (random() % 60000 + 0.37f) / 1000; };
    const Place a{anywhere(), anywhere()}, b{anywhere(), anywhere()};
    clear_to(black);
    draw_primitive(GL_LINES, {a, b});

    // The distance from a centre, as a diamond measures it, is least at an end or where an axis is crossed.
    const auto leaves = [&](int x, int y) {
      const double dx = b.x - a.x, dy = b.y - a.y, cx = x + 0.5 - a.x, cy = y + 0.5 - a.y - window_lift;
      const auto inside = [&](double t) {
        return t >= 0 && t <= 1 && std::abs(t * dx - cx) + std::abs(t * dy - cy) < 0.5;
      };
      // cx / dx and cy / dy are where the line crosses the centre's axes. The far end needs no
      // test of its own on the left, since a diamond that holds it isn't left. For a dx or dy of 0
      // the quotient is infinite or NaN, and inside() is false for both.
      return (inside(0) || inside(cx / dx) || inside(cy / dy)) && !inside(1);
    };
    ASSERT_TRUE(shows(picture(), [&](int x, int y) { return grey(100 * leaves(x, y)); })) << round;
  }
}

TEST_F(SoftwarePrimitives, LineStippleRunsOnThroughAStripAndOutsideTheScissorBox) {
  constexpr unsigned pattern = 0b1100'1010'0111'0001;
  start_software(rgb565);
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(3, pattern);
  glEnable(GL_SCISSOR_TEST);
  glScissor(7, 0, 64, 64);
  draw_primitive(GL_LINE_STRIP, {{0.5f, 4.5f}, {20.5f, 4.5f}, {20.5f, 60.5f}});
  glLineWidth(2);
  draw_primitive(GL_LINES, {{60.5f, 11}, {40.5f, 11}, {40.5f, 11}, {25.5f, 11}});

  const auto fragment_at = [](int x, int y) {
    // The count starts at x = 0 although the scissor box hides fragments 0 to 6. Fragment 20, at
    // the strip's corner, takes bit 20 / 3 = 6, which is set.
    if (y == 4 && x >= 7 && x < 20) return x;
    if (x == 20 && y >= 4 && y < 60) return 20 + y - 4;
    // Separate lines restart the pattern: x = 60 to 41 are fragments 0 to 19, then x = 40 is 0
    // again. Both rows of the width share an index.
    if ((y == 10 || y == 11) && x > 25 && x <= 60) return (60 - x) % 20;
    return -1;
  };
  EXPECT_TRUE(shows(picture(), [&](int x, int y) {
    return fragment_at(x, y) >= 0 && (pattern >> fragment_at(x, y) / 3 % 16 & 1) ? white : black;
  }));
}

TEST_F(SoftwarePrimitives, AWideLineIsParallelRunsAlongTheMinorAxis) {
  start_software();
  add_up_coverage(100);
  glLineWidth(3);
  draw_primitive(GL_LINES, {{4.5f, 10.5f}, {44.5f, 18.5f}, {58.5f, 60.5f}, {50.5f, 20.5f}});
  EXPECT_TRUE(shows(picture(), [](int x, int y) {
    // The line rises one row in five columns. Column 24 gives int(14.5) = 14, hence rows 13 to 15,
    // counted straight up and not at right angles to the line.
    const bool shallow = x >= 4 && x < 44 && std::abs(y - int(10.5 + (x - 4) / 5.0)) <= 1;
    const bool steep = y > 20 && y <= 60 && std::abs(x - int(50.5 + (y - 20) / 5.0)) <= 1;
    return grey(100 * (shallow || steep));
  }));
}

TEST_F(SoftwarePrimitives, ASmoothLineFadesOverOnePixelAtItsSidesEndsAndDashes) {
  struct Case {
    Place a, b;
    float width;
    GLushort pattern;
    bool stippled;  // the pattern is set either way
  };
  const Case cases[] = {{{8.2f, 9.7f}, {55.1f, 30.3f}, 1, 0x3CF1, false},
                        {{50, 52}, {12, 13}, 10, 0x00FF, false},
                        {{30.5f, 8}, {24, 57.5f}, 3.5f, 0x3CF1, true},
                        {{20.3f, 20.4f}, {20.8f, 20.1f}, 4, 0xFFFF, true}};
  start_software();
  add_up_coverage(255);
  glEnable(GL_LINE_SMOOTH);
  for (const Case& line : cases) {
    clear_to(black);
    glLineWidth(line.width);
    glLineStipple(2, line.pattern);
    (line.stippled ? glEnable : glDisable)(GL_LINE_STIPPLE);
    draw_primitive(GL_LINES, {line.a, line.b});

    const auto expected = [&](int x, int y) {
      const double dx = line.b.x - line.a.x, dy = line.b.y - line.a.y, length = std::hypot(dx, dy);
      const double px = x + 0.5 - line.a.x, py = y + 0.5 - line.a.y;
      const double along = (px * dx + py * dy) / length, across = std::abs(px * dy - py * dx) / length;
      const auto ramp = [](double inside) { return std::clamp(inside + 0.5, 0.0, 1.0); };
      const auto bit = [&](int i) { return double(!line.stippled || line.pattern >> i / 2 % 16 & 1); };
      // Fragment centres sit at half pixels along the line, and the dash blends the bits of the
      // two nearest. With 0x3CF1, along = 2.25 gives position 1.75: fragment 1 has a set bit,
      // fragment 2 a clear one, so the dash is 0.25.
      const double position = std::max(along - 0.5, 0.0);
      const double dash = std::lerp(bit(position), bit(position + 1), position - int(position));
      return grey(std::lround(255 * ramp(line.width / 2 - across) * ramp(along) * ramp(length - along) * dash));
    };
    EXPECT_TRUE(shows(picture(), expected, {1}));
  }
}

// With a w other than 1, the level of detail is right only if it is divided like the coordinates.
TEST_F(SoftwarePrimitives, TheTexturesScaleChoosesItsLevel) {
  constexpr Rgb level_colors[] = {red, green, blue, yellow};
  start_software();
  for (int level = 0; level < 4; ++level) {
    const auto [r, g, b] = level_colors[level];
    const std::vector<std::array<GLubyte, 4>> texels(64, {GLubyte(r), GLubyte(g), GLubyte(b), 255});
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, 8 >> level, 8 >> level, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
  glEnable(GL_TEXTURE_2D);
  for (int level = 0; level < 4; ++level) {
    const auto vertex = [level](float x, float y) {
      constexpr float w = 3;
      // One pixel steps over 2^level texels of the base: at level 2, s grows by 4 / 8, which is 4
      // of its 8 texels, and log2(4) = 2.
      glTexCoord2f(x / 8 * (1 << level), 0);
      glVertex4f(x * w, (y + 4 * level) * w, 0, w);
    };
    glBegin(GL_QUADS), vertex(0, 0), vertex(64, 0), vertex(64, 3), vertex(0, 3), glEnd();
    glBegin(GL_LINES), vertex(0.25f, 3.5f), vertex(63.25f, 3.5f), glEnd();
  }
  const Picture drawn = picture();
  for (int y = 0; y < 16; ++y) {
    for (int x : {1, 30, 61}) EXPECT_EQ(drawn.at(x, y), level_colors[y / 4]) << x << ", " << y;
  }
}

// Of an even size, as OpenGL has it, and on the chip too.
TEST_F(SoftwarePrimitives, APointIsASquareAroundItsPixelOrTheNearestCorner) {
  struct Case {
    float size;
    Place place;
    Box box;
  };
  // The size is rounded first, 4.4 to 4. Size 2 at (10.7, 10.3) centres on the corner (11, 10) and
  // so starts at (10, 9). Size 9 spans x from -3 to 5 and y from 58 to 66, which the window cuts
  // to 6 x 6.
  const Case cases[] = {{1, {10.9f, 10.1f}, {10, 10, 1, 1}},
                        {2, {10.7f, 10.3f}, {10, 9, 2, 2}},
                        {3, {10.7f, 10.3f}, {9, 9, 3, 3}},
                        {4.4f, {10.3f, 10.7f}, {8, 9, 4, 4}},
                        {9, {1.5f, 62.5f}, {0, 58, 6, 6}}};
  start_software();
  for (bool software : {true, false}) {
    draw_in_software(software);
    for (const Case& point : cases) {
      clear_to(black);
      glPointSize(point.size);
      draw_primitive(GL_POINTS, {point.place});
      EXPECT_TRUE(shows_box(picture(), point.box, white)) << point.size << (software ? " in software" : " on the chip");
    }
  }
}

// At an eye distance of 0.9 the fog takes half of the colour.
TEST_F(SoftwarePrimitives, ASmoothPointIsAFoggedDiscAroundItsVertex) {
  start_software();
  add_up_coverage(160);
  glEnable(GL_POINT_SMOOTH);
  glEnable(GL_FOG);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogf(GL_FOG_END, 1.8f);
  for (float size : {1.0f, 7.5f}) {
    clear_to(black);
    glPointSize(size);
    draw_primitive(GL_POINTS, {{20.3f, 30.55f, -0.9f}});
    const auto inside = [size](double x, double y) { return std::hypot(x - 20.3, y - 30.55) <= size / 2; };
    // A sample is worth 10 of the 160, and the fog's black default halves that to 5.
    EXPECT_TRUE(shows(picture(), [&](int x, int y) { return grey(5 * samples_in(x, y, inside)); }));
  }
}

TEST_F(SoftwarePrimitives, ASmoothPointTakesTheSeparateSpecularColourAsAnAliasedOneDoes) {
  start_software();
  // Diffuse leans to red and specular to green, so green can exceed red only if the specular
  // colour was added.
  constexpr float diffuse[] = {0.2f, 0.1f, 0.1f, 1}, specular[] = {0.3f, 0.7f, 0.5f, 1};
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL_EXT, GL_SEPARATE_SPECULAR_COLOR_EXT);
  glPointSize(7);
  Rgb centres[2];
  for (bool smooth : {false, true}) {
    clear_to(black);
    (smooth ? glEnable : glDisable)(GL_POINT_SMOOTH);
    draw_primitive(GL_POINTS, {{20.5f, 30.5f}});
    centres[smooth] = picture().at(20, 30);
  }
  EXPECT_GT(centres[0].green, centres[0].red);
  EXPECT_EQ(centres[1], centres[0]);
}

}  // namespace
