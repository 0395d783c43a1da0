// Pixel rectangles, text, and texture images other than the budgeted one.
#include <string_view>

#include "workload.h"

namespace bench {
namespace {

// Measures the transfer of pixel rectangles to, from and within the window, bitmap text, and the
// loading of texture images. Each function sets up the GL state when prepared, then returns the
// number of units in a run and the closure that performs it. Images are made during preparation
// and kept in the closure, so their making is no part of a run. The table at the end gives the
// variants their names and units.
constexpr int side = 256;

Step draw_pixels(GLenum format, bool depth_test) {
  use_window_coordinates();
  // With `depth_test` set, the test is left as it was found; nothing here turns it on.
  if (!depth_test) glDisable(GL_DEPTH_TEST);
  // The raster position passes through the current matrices, so the window coordinates must be in
  // place before it.
  glRasterPos2i(10, 10);
  // The image has 4 bytes per pixel. GL_RGB reads 3 of every 4 bytes' worth, 196,608 of 262,144,
  // as one packed run from the start.
  return {side * side,
          [format, image = make_image(side)] { glDrawPixels(side, side, format, GL_UNSIGNED_BYTE, image.data()); }};
}

Step read_pixels(GLenum format, GLenum type) {
  // The image serves as the destination here. Its 4 bytes per pixel are enough for RGB, for RGBA
  // and for one float of depth. The closure is mutable because its own copy is written to.
  return {side * side,
          [=, image = make_image(side)]() mutable { glReadPixels(10, 10, side, side, format, type, image.data()); }};
}

Step copy_pixels() {
  use_window_coordinates();
  glDisable(GL_DEPTH_TEST);
  // The source spans x from 10 to 266, so a copy placed at 300 does not overlap it.
  glRasterPos2i(300, 10);
  return {side * side, [] { glCopyPixels(10, 10, side, side, GL_COLOR); }};
}

// Each character is a list of one bitmap of 8 x 13, with 24 bits set.
Step text() {
  static constexpr std::string_view line = "The quick brown fox jumps over a lazy dog";
  constexpr GLubyte glyph[13] = {0, 0, 0x42, 0x42, 0x42, 0x42, 0x7E, 0x42, 0x42, 0x42, 0x24, 0x18, 0};
  use_window_coordinates();
  // A glyph row is a single byte. Under the default alignment of 4, GL would step 4 bytes per row
  // and read past the 13 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Each list is named by its character code, so the bytes of the line can serve as list names
  // directly.
  for (GLuint character = ' '; character <= 'z'; ++character) {
    glNewList(character, GL_COMPILE);
    glBitmap(8, 13, 0, 0, 9, 0, glyph);
    glEndList();
  }
  return {line.size(), [] {
            // Every glyph moves the raster position 9 to the right. Without this reset the next
            // run would begin 41 * 9 = 369 pixels further along.
            glRasterPos2i(10, 10);
            glCallLists(line.size(), GL_UNSIGNED_BYTE, line.data());
          }};
}

Step software_text() {
  use_software();
  return text();
}

Step sub_image(int part) {
  use_window_coordinates();
  make_texture(side);
  return {part * part, [part, image = make_image(part)] {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, part, part, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
            // A driver may put off an upload until the texture is used, and this small square uses
            // it.
            draw_square(10, 10, 10);
          }};
}

// No texture is made or bound here; each run replaces level 0 of the one that is bound already.
Step compression(GLint format) {
  constexpr int small_side = 64;
  return {small_side * small_side, [format, image = make_image(small_side)] {
            glTexImage2D(GL_TEXTURE_2D, 0, format, small_side, small_side, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
          }};
}

}  // namespace

Workloads pixel_workloads() {
  return {
      {"draw_pixels_rgb", "pixel", [] { return draw_pixels(GL_RGB, false); }},
      {"draw_pixels_rgba", "pixel", [] { return draw_pixels(GL_RGBA, false); }},
      {"draw_pixels_depth_tested", "pixel", [] { return draw_pixels(GL_RGBA, true); }},
      {"read_pixels_rgb", "pixel", [] { return read_pixels(GL_RGB, GL_UNSIGNED_BYTE); }},
      {"read_pixels_rgba", "pixel", [] { return read_pixels(GL_RGBA, GL_UNSIGNED_BYTE); }},
      {"read_pixels_depth", "pixel", [] { return read_pixels(GL_DEPTH_COMPONENT, GL_FLOAT); }},
      {"copy_pixels", "pixel", copy_pixels},
      {"text", "character", text},
      {"text_software", "character", software_text},
      {"tex_sub_image", "texel", [] { return sub_image(64); }},
      {.name = "compression",
       .unit = "texel",
       .prepare = [] { return compression(GL_COMPRESSED_RGB_ARB); },
       .allocates = true},
  };
}

}  // namespace bench
