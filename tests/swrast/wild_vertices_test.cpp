// Vertices that clipping would never let through, handed straight to the rasteriser.
#include <limits>

#include "gl/context.h"
#include "support/software.h"

namespace {

using zephrel::RasterVertex;

class WildVertices : public SoftwareScene {
 protected:
  // The texture coordinates repeat the position, so a wild value reaches their interpolation too.
  // White makes whatever is drawn stand out from the black background.
  static RasterVertex vertex(float x, float y, float z = 0.5f) {
    return {.window = {x, y, z, 1},
            .clip_w = 1,
            .texcoord = {x, y, 0, z},
            .fog = 1,
            .color = {255, 255, 255, 255},
            .secondary = {}};
  }

  // Call this again after a change of GL state, before using procs. The context keeps a pointer to
  // the provoking vertex, which must therefore outlive the drawing.
  static zephrel::GLContext* validated(const RasterVertex& provoking) {
    zephrel::GLContext* gc = zephrel::current_context();
    zephrel::validate_for_software(gc);
    gc->vb.provoking_vertex_record = &provoking;
    return gc;
  }
};

TEST_F(WildVertices, TouchNothingOutsideTheWindow) {
  using Limits = std::numeric_limits<float>;
  // Besides NaN and infinity, these include values too large for a 32-bit integer (3e9) or a
  // 16-bit one (7e4), one just past a whole pixel, and a denormal.
  const float wild[] = {
      Limits::quiet_NaN(), Limits::infinity(), -Limits::max(), 3e9f, 2e6f, -2e6f, 7e4f, 4.004f, 1e-40f};
  const RECT screen{0, 0, 96, 64};
  for (int depth_bits : {16, 32}) {
    start_software(depth_bits == 16 ? rgb565 : xrgb8888,
                   {.display_width = 96, .display_height = 64, .width = 8, .height = 8, .depth_bits = depth_bits});
    glFinish();
    // Clears the whole screen and not just the window, so that a stray write anywhere on it shows.
    // The glFinish before it lets pending drawing land first.
    zsim::fill_screen(screen, 0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glEnable(GL_LINE_STIPPLE);
    // Bit 0 turns smoothing on and bit 1 makes points and lines huge, so variant 3 has both.
    for (int variant = 0; variant < 4; ++variant) {
      for (GLenum cap : {GL_POINT_SMOOTH, GL_LINE_SMOOTH, GL_POLYGON_SMOOTH}) (variant & 1 ? glEnable : glDisable)(cap);
      glPointSize(variant & 2 ? 3e9f : 1);
      glLineWidth(variant & 2 ? 3e9f : 1);
      for (float u : wild) {
        for (float v : wild) {
          // Wild values take the place of x, y and z in turn. Seven vertices give five overlapping
          // triples, each drawn as a point, a line and a triangle.
          RasterVertex path[] = {vertex(u, 4), vertex(4, 4, v), vertex(-u, v), vertex(2, -v, u),
                                 vertex(0, 0), vertex(u, u),    vertex(u, 4)};
          zephrel::GLContext* gc = validated(path[0]);
          for (RasterVertex* a = path; a + 2 < std::end(path); ++a) {
            gc->procs.point(gc, a);
            gc->procs.line(gc, a, a + 1);
            gc->procs.triangle(gc, a, a + 1, a + 2);
          }
        }
      }
    }
    const Picture drawn(zsim::read_screen(screen));
    // Boxes are measured from the bottom: a window of height 8 that starts 21 rows down a screen
    // of 64 has its lower edge at 35.
    const Box window{37, 64 - 21 - 8, 8, 8};
    // Inside the window the picture is compared with itself, so anything may be drawn there;
    // outside it must be black.
    EXPECT_TRUE(shows(drawn, [&](int x, int y) { return window.holds(x, y) ? drawn.at(x, y) : black; }));
    // Without this, a rasteriser that dropped every primitive would pass.
    EXPECT_GT(drawn.count(white), 0);
  }
}

TEST_F(WildVertices, WhatIsVisibleOfAHugePrimitiveIsDrawn) {
  start_software(xrgb8888, {.height = 16});
  glLineWidth(3);
  // Row 0 is the top one here.
  RasterVertex corners[] = {vertex(-1e6f, 3),   vertex(1e6f, 3),     vertex(0, -1e6f),    vertex(-9e5f, 6.5f),
                            vertex(9e5f, 6.5f), vertex(9e5f, 11.5f), vertex(-9e5f, 11.5f)};
  zephrel::GLContext* gc = validated(corners[0]);
  gc->procs.triangle(gc, &corners[0], &corners[1], &corners[2]);
  gc->procs.line(gc, &corners[3], &corners[4]);
  glEnable(GL_LINE_SMOOTH);
  // Validated again, because smoothing was enabled since the last time and may need another line
  // procedure.
  validated(corners[0])->procs.line(gc, &corners[5], &corners[6]);
  // Counted from the top, the triangle fills rows 0 to 2, and the lines of width 3 around 6.5 and
  // 11.5 fill rows 5 to 7 and 10 to 12. Row 15 would also satisfy the remainder, so y > 2 leaves
  // it out.
  EXPECT_TRUE(shows(picture(), [](int, int y) { return y > 2 && (15 - y) % 5 < 3 ? white : black; }));
}

}  // namespace
