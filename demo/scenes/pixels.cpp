// Bitmap text, which the chip draws as points, and images that the processor zooms, maps, reads and copies.
#include <cmath>
#include <complex>

#include "font.h"
#include "geometry.h"
#include "scene.h"

namespace demo {
namespace {

// Four panels with five gaps take 4 * 128 + 5 * 25 = 637 pixels across.
constexpr int panel = 128, gap = 25;

struct Place {
  int x, y;
};

// Makes one unit equal one pixel, so raster positions can be given as window coordinates. It
// replaces both matrices and the viewport, which is how draw_ring undoes its own.
void use_window_coordinates() {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// Writes a panel's caption, and leaves the raster position in its bottom left corner.
Place open_panel(int column, int row, const char* caption) {
  // Column 1 of row 0 starts at (179, 236), and row 1 lies 176 lower, at y = 60.
  const Place place{gap + 1 + column * (panel + gap), 236 - row * (panel + 48)};
  glColor3f(0.8f, 0.85f, 0.95f);
  // The raster position captures the current colour, so glColor3f has to come first.
  glRasterPos2i(place.x, place.y - 16);
  draw_text(caption);
  glRasterPos2i(place.x, place.y);
  return place;
}

// Colour indices: how many steps a point takes to escape from a Julia set.
std::vector<GLubyte> julia(int size) {
  std::vector<GLubyte> image;
  for (int i = 0; i < size * size; ++i) {
    // Samples at pixel centres over -1.4 to 1.4 on both axes. With size 128 the first one is at
    // 0.5 * 2.8 / 128 - 1.4, about -1.389.
    std::complex<float> z{(i % size + 0.5f) * 2.8f / size - 1.4f, (i / size + 0.5f) * 2.8f / size - 1.4f};
    int steps = 0;
    // std::norm is the squared magnitude, so the test stops at |z| = 2. The cap of 63 keeps every
    // index inside the 64-entry palette.
    for (; steps < 63 && std::norm(z) < 4; ++steps) z = z * z + std::complex{-0.4f, 0.6f};
    image.push_back(steps);
  }
  return image;
}

void load_palette() {
  for (int channel = 0; channel < 3; ++channel) {
    float entries[64];
    for (int i = 0; i < 64; ++i)
      entries[i] = 0.5f - 0.48f * std::cos(std::sqrt(i / 63.0f) * 4.4f + 0.55f * channel - 0.6f);
    // The I_TO_R, I_TO_G and I_TO_B maps have consecutive tokens, and GL requires the size of an
    // index map to be a power of two.
    glPixelMapfv(GL_PIXEL_MAP_I_TO_R + channel, 64, entries);
  }
}

void draw_julia(int size, float zoom_x, float zoom_y) {
  // A negative zoom draws leftwards, so the start moves to the panel's right edge. The empty
  // bitmap does nothing but shift the raster position.
  glBitmap(0, 0, 0, 0, zoom_x < 0 ? panel : 0, 0, nullptr);
  glPixelZoom(zoom_x, zoom_y);
  // Rows are tightly packed, which matches GL's default 4-byte row alignment only while size is a
  // multiple of 4, as 128, 32, 256 and 64 are.
  glDrawPixels(size, size, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, julia(size).data());
  glPixelZoom(1, 1);
}

// The attribute stack restores just the enables, so depth testing does not affect the pixel
// drawing that follows. Viewport and matrices are put back by use_window_coordinates.
void draw_ring(const Place& place) {
  glPushAttrib(GL_ENABLE_BIT);
  glViewport(place.x, place.y, panel, panel);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-2, 2, -2, 2, 4, 8.2);
  glMatrixMode(GL_MODELVIEW);
  orbit(6, 0, 40);
  glEnable(GL_DEPTH_TEST);
  draw(torus(1.3f, 0.6f), [](const Vertex& v) {
    glColor3f(0.55f + 0.45f * v.normal[0], 0.5f + 0.45f * v.normal[1], 0.6f + 0.4f * v.normal[2]);
  });
  glPopAttrib();
  use_window_coordinates();
}

// Scale -1 and bias 1 turn each colour c into 1 - c, so 0.25 becomes 0.75. Popping the pixel mode
// bits stops this from reaching later transfers.
void copy_as_negative(const Place& from) {
  glPushAttrib(GL_PIXEL_MODE_BIT);
  for (GLenum scale : {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE}) glPixelTransferf(scale, -1);
  for (GLenum bias : {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS}) glPixelTransferf(bias, 1);
  glCopyPixels(from.x, from.y, panel, panel, GL_COLOR);
  glPopAttrib();
}

void show_depth(const Place& from) {
  std::vector<float> depths(panel * panel);
  glReadPixels(from.x, from.y, panel, panel, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
  glDrawPixels(panel, panel, GL_LUMINANCE, GL_FLOAT, depths.data());
}

void draw_title() {
  // The black copy, 3 pixels right and down, is drawn first so that the coloured one covers it.
  for (int shadow : {3, 0}) {
    shadow ? glColor3f(0, 0, 0) : glColor3f(1, 0.8f, 0.3f);
    glRasterPos2i(gap + 1 + shadow, 418 - shadow);
    draw_text("Pixels and bitmaps", 5);
  }
  glColor3f(0.5f, 0.8f, 1);
  glRasterPos2i(gap + 1, 386);
  draw_text("Sphinx of black quartz, judge my vow: 0123456789", 2);
}

void draw_pixels() {
  glClearColor(0.10f, 0.12f, 0.22f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  use_window_coordinates();
  draw_title();

  load_palette();
  open_panel(0, 0, "Indices and maps");
  draw_julia(panel, 1, 1);
  open_panel(1, 0, "Zoom 4");
  draw_julia(panel / 4, 4, 4);
  open_panel(2, 0, "Zoom 1/2");
  draw_julia(panel * 2, 0.5f, 0.5f);
  open_panel(3, 0, "Zoom -2 by 2");
  draw_julia(panel / 2, -2, 2);

  // The ring has to be drawn before the other three panels of this row, which read its colour or
  // depth back from the window.
  const Place ring = open_panel(0, 1, "Drawn by the chip");
  draw_ring(ring);
  open_panel(1, 1, "Copy, zoom 4");
  glPixelZoom(4, 4);
  glCopyPixels(ring.x + 72, ring.y + 56, panel / 4, panel / 4, GL_COLOR);
  glPixelZoom(1, 1);
  open_panel(2, 1, "Copy, scale and bias");
  copy_as_negative(ring);
  open_panel(3, 1, "Depth, read back");
  show_depth(ring);
}

const Scene scene("pixels", draw_pixels);

}  // namespace
}  // namespace demo
