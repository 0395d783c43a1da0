// What the tests of the pixel paths share.
#pragma once

#include <cstdint>
#include <vector>

#include "support/scene.h"

// Any place, also one outside the viewport, with nothing of the transform's rounding in it.
inline void move_raster_to(float x, float y) {
  glRasterPos2i(0, 0);
  glBitmap(0, 0, 0, 0, x, y, nullptr);
}

// No two pixels of a small image are alike, and none is black.
inline Rgb pattern(int x, int y) {
  return {(x * 23 + y * 5) % 251 + 4, (y * 37 + x * 3) % 241, (x * y * 11 + 90) % 256};
}

inline std::vector<uint8_t> pattern_image(int width, int height) {
  std::vector<uint8_t> bytes;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb color = pattern(x, y);
      for (int channel : {color.red, color.green, color.blue}) bytes.push_back(channel);
    }
  }
  return bytes;
}

inline void draw_pattern(int width, int height) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glDrawPixels(width, height, GL_RGB, GL_UNSIGNED_BYTE, pattern_image(width, height).data());
}

template <class T>
std::vector<T> read_values(const Box& box, GLenum format, GLenum type, int components = 1) {
  std::vector<T> values(box.width * box.height * components);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(box.x, box.y, box.width, box.height, format, type, values.data());
  return values;
}

class Pixels : public Scene {
 protected:
  // As start, but on a bitmap whose first row in memory is its bottom one.
  void start_bottom_up(int width, int height) {
    boot();
    dc = zsim::open_bitmap({.width = width, .height = height, .top_down = false});
    context = create_context(dc);
    ASSERT_TRUE(context && wglMakeCurrent(dc, context));
    use_pixel_coordinates(width, height);
  }

  void start_either_way(bool bottom_up, int width, int height) {
    bottom_up ? start_bottom_up(width, height) : start({.width = width, .height = height});
  }
};
