// The software rasteriser beyond its budgeted quad.
#include "workload.h"

namespace bench {
namespace {

// Measures the software path on small triangles, large squares and a line. Each step sets up
// window coordinates, switches to software and returns its unit count with the drawing. The
// textured and the blended square add their state first and then hand over to the plain large
// square, so the three draw the same shape.
constexpr int side = 256;

// Of 8 pixels each.
Step small_triangles() {
  constexpr int triangles = 80;
  use_window_coordinates();
  use_software();
  return {triangles, [] {
            glBegin(GL_TRIANGLES);
            for (int i = 0; i < triangles; ++i) {
              // Triangles are 4 wide and start 5 apart, so they do not overlap; the last one ends
              // at x = 409.3. Each covers (4 * 4 - 0.5 * 1) / 2 = 7.75 pixels.
              const float x = 10.3f + 5 * i, y = 20.1f;
              glColor3ub(255, 0, 0);
              glVertex2f(x, y);
              glColor3ub(0, 255, 0);
              glVertex2f(x + 4, y + 0.5f);
              glColor3ub(0, 0, 255);
              glVertex2f(x + 1, y + 4);
            }
            glEnd();
          }};
}

Step large_square() {
  use_window_coordinates();
  use_software();
  return {side * side, [] { draw_square(10, 10, side); }};
}

Step textured_square(GLint filter) {
  // Leaves texturing enabled for the square. The 128 texels spread over 256 pixels, so the texture
  // is magnified and each texel covers about two pixels each way.
  make_texture(128, filter);
  return large_square();
}

Step blended_square() {
  // The square's colours carry no alpha, which makes it 1. The factors are then 1 and 0, so the
  // result is the source colour while the blending stage is on.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_BLEND);
  return large_square();
}

Step lines() {
  use_window_coordinates();
  use_software();
  return {side, [] {
            glBegin(GL_LINES);
            glColor3ub(255, 0, 0);
            glVertex2f(10, 10);
            glColor3ub(0, 0, 255);
            // The line spans 256 in x and 90 in y. A line gets one pixel per step along its longer
            // direction, hence `side` pixels.
            glVertex2f(10 + side, 100);
            glEnd();
          }};
}

}  // namespace

Workloads software_workloads() {
  return {
      {"software_small_triangles", "triangle", small_triangles},
      {"software_nearest", "pixel", [] { return textured_square(GL_NEAREST); }},
      {"software_bilinear", "pixel", [] { return textured_square(GL_LINEAR); }},
      {"software_blend", "pixel", blended_square},
      {"software_line", "pixel", lines},
  };
}

}  // namespace bench
