// Software touches only what it may, whatever it is given.
#include <limits>

#include "support/software.h"

namespace {

using SoftwareBounds = SoftwareScene;

// The same colour twice: this word fills the screen, desktop_color is what must be read back, so
// the two change together.
constexpr uint32_t desktop = 0x123456;
constexpr Rgb desktop_color{0x12, 0x34, 0x56};

// Each covers a square window of this size by itself, in the current colour.
struct Painter {
  const char* name;
  void (*paint)(int size);
};

// The 25 points form a 5 by 5 grid whose outer centres lie half a pixel inside the window's edges.
// For size 24 they stand 5.75 pixels apart, so points of size 10 overlap, even round ones, and the
// outer ones reach past the edges.
void paint_with_points(int size, float point_size) {
  glPointSize(point_size);
  glBegin(GL_POINTS);
  for (int i = 0; i < 25; ++i) glVertex2f(0.5f + (size - 1) * (i % 5) / 4.0f, 0.5f + (size - 1) * (i / 5) / 4.0f);
  glEnd();
}

void paint_with_lines(int size, float line_width) {
  glLineWidth(line_width);
  // Steep lines start 9 pixels below the window and end 9 above it, so both ends need clipping. At
  // a width of 10 and a spacing of 5 they leave no gap between them.
  for (float x = 0.5f; x < size + 4; x += 5)
    draw_primitive(GL_LINES, {{std::min(x, size - 0.5f), -9}, {x - 4, size + 9.0f}});
  cover_box(Road::line, {-9, 0, size + 18, 1});
}

const Painter painters[] = {
    {"spans",
     [](int size) {
       cover_box(Road::span, {0, 0, size, size});
     }},
    {"lines",
     [](int size) {
       cover_box(Road::line, {0, 0, size, size});
     }},
    {"points",
     [](int size) {
       cover_box(Road::point, {0, 0, size, size});
     }},
    {"wide lines", [](int size) { paint_with_lines(size, 10); }},
    {"wide points", [](int size) { paint_with_points(size, 10); }},
    {"smooth polygons",
     [](int size) {
       glEnable(GL_POLYGON_SMOOTH), cover_box(Road::span, {0, 0, size, size});
     }},
    {"smooth lines", [](int size) { glEnable(GL_LINE_SMOOTH), paint_with_lines(size, 10); }},
    {"smooth points", [](int size) { glEnable(GL_POINT_SMOOTH), paint_with_points(size, 10); }},
    {"masked clear", [](int) { glColorMask(true, true, false, true), clear_to(red); }},
};

TEST_F(SoftwareBounds, KeepsToTheWindowTheScissorBoxTheScreenAndWhatIsVisible) {
  constexpr int size = 24, screen_width = 96, screen_height = 64;
  // With the screen's row 0 at the bottom.
  struct Case {
    const char* name;
    // The window and the cover are in screen coordinates, the scissor box in the window's own. A
    // cover of zero width opens no second window.
    Box window, scissor, cover;
    bool both_buffers = false;
  };
  const Case cases[] = {
      {"window", {37, 21, size, size}, {-5, -5, 99, 99}, {}},
      {"scissor", {37, 21, size, size}, {3, 5, 11, 13}, {}},
      {"top left", {-9, screen_height - 15, size, size}, {0, 0, size, size}, {}},
      {"bottom right", {screen_width - 13, -7, size, size}, {0, 0, size, size}, {}},
      {"covered", {37, 21, size, size}, {0, 2, size, size}, {42, 30, 11, 30}},
      {"both buffers, off the screen", {-9, 21, size, size}, {0, 0, size, size}, {}, true},
      {"both buffers, covered", {37, 21, size, size}, {0, 0, size, size}, {42, 30, 11, 7}, true},
  };
  const auto top_of = [](const Box& box) { return screen_height - box.y - box.height; };
  const RECT screen{0, 0, screen_width, screen_height};

  for (const Case& c : cases) {
    start_software(xrgb8888, {.display_width = screen_width,
                              .display_height = screen_height,
                              .x = c.window.x,
                              .y = top_of(c.window),
                              .width = size,
                              .height = size,
                              .double_buffered = c.both_buffers});
    if (c.both_buffers) glDrawBuffer(GL_FRONT_AND_BACK);
    if (c.cover.width) zsim::open_plain_window(c.cover.x, top_of(c.cover), c.cover.width, c.cover.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(c.scissor.x, c.scissor.y, c.scissor.width, c.scissor.height);
    // Blue equals the desktop's because the masked clear leaves blue as it finds it: 0x123456
    // becomes 255, 0, 0x56, and one expected colour serves all the painters.
    glColor3ub(255, 0, desktop_color.blue);
    const auto expected = [&](int x, int y) {
      const bool open = c.window.holds(x, y) && c.scissor.holds(x - c.window.x, y - c.window.y) && !c.cover.holds(x, y);
      return open ? Rgb{255, 0, desktop_color.blue} : desktop_color;
    };

    for (const Painter& painter : painters) {
      for (bool depth_test : {false, true}) {
        // A painter leaves its width, smoothing or colour mask set; the pop undoes that for the
        // next one. Depth is cleared as well, since painting again at the same depth would fail
        // the default GL_LESS.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glClear(GL_DEPTH_BUFFER_BIT);
        // fill_screen is no OpenGL call, so earlier drawing has to be finished first, or it could
        // land on the fresh desktop.
        glFinish();
        zsim::fill_screen(screen, desktop);
        if (depth_test) glEnable(GL_DEPTH_TEST);
        painter.paint(size);
        glPopAttrib();
        glFinish();
        EXPECT_TRUE(shows(Picture(zsim::read_screen(screen)), expected)) << c.name << ", " << painter.name;
      }
    }
  }
}

TEST_F(SoftwareBounds, AHiddenFragmentLeavesNoDepth) {
  start_software();
  // The second window hides columns 10 to 22 of the rows drawn here. Hidden pixels must keep the
  // cleared depth 0xFFFF, while the others get 0x7FFF.
  zsim::open_plain_window(37 + 10, 50, 13, 200);  // it spares the top rows
  glEnable(GL_DEPTH_TEST);
  for (Road road : all_roads) cover_box(road, {0, int(road), 40, 1});
  glEnable(GL_POLYGON_STIPPLE);  // its bits are all set, and must revive nothing
  cover_box(Road::span, {0, 3, 40, 1});
  const StoredPixels depths = stored_depths();
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 40; ++x) EXPECT_EQ(depths.at(x, y), x >= 10 && x < 23 ? 0xFFFFu : 0x7FFFu) << x << ", " << y;
  }
}

TEST_F(SoftwareBounds, AnyWidthOrSizeFillsTheWindowAndNoMore) {
  const RECT screen{0, 0, 96, 64};
  start_software(rgb565, {.display_width = 96, .display_height = 64, .width = 8, .height = 8});
  // 3e9 is beyond a signed 32-bit integer and infinity beyond any integer. The box itself is one
  // row high, so only the size can make it fill all 8 rows.
  for (float size : {5000.0f, 3e9f, std::numeric_limits<float>::infinity()}) {
    glPointSize(size);
    glLineWidth(size);
    for (Road road : {Road::line, Road::point}) {
      glFinish();
      zsim::fill_screen(screen, 0);
      cover_box(road, {0, 3, 8, 1});
      glFinish();
      EXPECT_TRUE(shows_box(Picture(zsim::read_screen(screen)), {37, 64 - 21 - 8, 8, 8}, white)) << size;
    }
  }
}

TEST_F(SoftwareBounds, DrawsLinesAcrossTheWidestBuffer) {
  constexpr int width = 2048;
  boot();
  dc = zsim::open_bitmap({.width = width, .height = 8});
  ASSERT_TRUE(wglMakeCurrent(dc, create_context(dc)));
  use_pixel_coordinates(width, 8);
  clear_to(black);
  glEnable(GL_DEPTH_TEST);
  // Three pixels about y 1.5 cover rows 0 to 2, and about 6.5 rows 5 to 7; the outermost rows are
  // checked. The second line runs from right to left.
  glLineWidth(3);
  draw_primitive(GL_LINES, {{0, 1.5f}, {width, 1.5f}});
  glEnable(GL_LINE_SMOOTH);
  draw_primitive(GL_LINES, {{width, 6.5f}, {0, 6.5f}});
  const Picture drawn = picture();
  for (int y : {0, 2, 5, 7}) {
    for (int x : {1, 1000, width - 2}) EXPECT_EQ(drawn.at(x, y), white) << x << ", " << y;
  }
}

// The first fragment's centre lies before the vertex, where green is beyond 1 and the others are below 0.
TEST_F(SoftwareBounds, OvershootStaysInItsChannel) {
  for (const SurfaceKind& surface : surface_kinds) {
    start_software(surface);
    int y = 0;
    // The line starts in pixel 4's diamond and ends in pixel 5's, so just pixel 4 is drawn. At its
    // centre the interpolation stands at (4.5 - 4.95) / 0.25 = -1.8, which makes green 2.8 and the
    // rest -1.8 before clamping. Each call moves up a row, so no result mixes with an earlier one.
    const auto first_pixel = [&] {
      glBegin(GL_LINES);
      glColor4ub(0, 255, 0, 0), glVertex2f(4.95f, y + 0.5f);
      glColor4ub(255, 0, 255, 255), glVertex2f(5.2f, y + 0.5f);
      glEnd();
      return front_pixels().at(4, y++);
    };
    for (GLenum cap : {GL_STENCIL_TEST, GL_DITHER, GL_BLEND}) {
      glEnable(cap);
      EXPECT_EQ(first_pixel(), kind.channel_mask(1)) << kind.name;
    }
    // Unclamped, red would become -1.8 * -1.8 = 3.24; a clamped alpha of 0 leaves nothing.
    glBlendFunc(GL_SRC_ALPHA, GL_ZERO);  // the product of two negative numbers would show
    EXPECT_EQ(first_pixel(), 0u) << kind.name;
  }
}

// The depth of a row is stepped in fixed point; one that crosses the end of the range part of the way along must stop
// there, and not wrap round to the front.
TEST_F(SoftwareBounds, DepthStopsWhereARowCrossesTheEndOfItsRange) {
  start_software(rgb565, {.depth_bits = 16});
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(0, 32768);  // half the range: the depth along row 1 runs from 0.5 to 1.125
  draw_primitive(GL_TRIANGLES, {{0, 0, 1}, {64, 0, -1}, {0, 4, 1}});
  const StoredPixels depths = stored_depths();
  // The depth at x is x / 64 + 0.5, which reaches 1 at x = 32. Columns 31 and 32, next to the
  // crossing, are in neither check.
  uint32_t previous = 0x7FFF;
  for (int x = 0; x < 31; ++x) {
    EXPECT_LT(depths.at(x, 1), 0xFFFFu) << x;
    EXPECT_GE(depths.at(x, 1), previous) << x;
    previous = depths.at(x, 1);
  }
  for (int x = 33; x < 39; ++x) EXPECT_EQ(depths.at(x, 1), 0xFFFFu) << x;
}

TEST_F(SoftwareBounds, DepthStopsAtEitherEndOfItsRange) {
  for (int bits : {16, 32}) {
    start_software(xrgb8888, {.depth_bits = bits});
    glEnable(GL_DEPTH_TEST);
    // The second z writes the far end over the 0 left by the first, which GL_LESS would refuse.
    glDepthFunc(GL_ALWAYS);
    glEnable(GL_POLYGON_SMOOTH);
    glEnable(GL_POLYGON_OFFSET_FILL);
    for (float z : {0.9f, -0.9f}) {
      // A line overshoots as above; the offset pushes a row of a polygon and the row of its edge.
      draw_primitive(GL_LINES, {{4.95f, 0.5f, z}, {5.2f, 0.5f, 0}});
      glPolygonOffset(0, z * -1e7f);
      // At column 4, row 1 has its centre inside the triangle and row 2 just outside, so only the
      // smoothed edge reaches row 2.
      draw_primitive(GL_TRIANGLES, {{0, 1, z}, {64, 1, z}, {0, 2.5f, z}});
      // A z of 0.9 is near, and its negative offset drives the depth below 0; -0.9 is driven
      // beyond 1. 0x3F8000 is the upper 24 bits of the float 1.0.
      const uint32_t end = z > 0 ? 0 : bits == 16 ? 0xFFFF : 0x3F8000;
      const StoredPixels depths = stored_depths();
      for (int y = 0; y < 3; ++y) EXPECT_EQ(depths.at(4, y), end) << bits << " bits, z " << z << ", row " << y;
    }
  }
}

}  // namespace
