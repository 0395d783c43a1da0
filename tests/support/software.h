// The fixture for tests of software drawing: the kinds of colour buffer, and their pixels as they are stored.
#pragma once

#include <array>
#include <cmath>
#include <initializer_list>

#include "support/scene.h"

using Channels = std::array<double, 4>;  // red, green, blue and alpha, from 0 to 1

struct SurfaceKind {
  const char* name;
  int display_bits, alpha_bits;
  std::array<int, 4> max, shift;  // a maximum of 0: no such channel

  uint32_t channel_mask(int channel) const { return uint32_t(max[channel]) << shift[channel]; }
  uint32_t mask() const { return channel_mask(0) | channel_mask(1) | channel_mask(2) | channel_mask(3); }
  int channel(uint32_t word, int index) const { return word >> shift[index] & max[index]; }

  Channels unpack(uint32_t word) const {
    Channels color;
    for (int i = 0; i < 4; ++i) color[i] = max[i] ? double(channel(word, i)) / max[i] : 1;
    return color;
  }

  uint32_t pack(const Channels& color) const {
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) word |= uint32_t(std::lround(color[i] * max[i])) << shift[i];
    return word;
  }
};

constexpr SurfaceKind rgb565{"rgb565", 16, 0, {31, 63, 31, 0}, {11, 5, 0, 0}};
constexpr SurfaceKind xrgb8888{"xrgb8888", 32, 0, {255, 255, 255, 0}, {16, 8, 0, 0}};
constexpr SurfaceKind argb8888{"argb8888", 32, 8, {255, 255, 255, 255}, {16, 8, 0, 24}};
constexpr SurfaceKind surface_kinds[] = {rgb565, xrgb8888, argb8888};

// There is no stencil test: enabling it changes nothing but who draws.
inline void draw_in_software(bool on = true) { (on ? glEnable : glDisable)(GL_STENCIL_TEST); }

struct Place {
  float x, y, z = 0;
};

inline void draw_primitive(GLenum mode, std::initializer_list<Place> places) {
  glBegin(mode);
  for (const Place& place : places) glVertex3f(place.x, place.y, place.z);
  glEnd();
}

// The ways in which a fragment reaches the buffers. Each can cover exactly the pixels of a box.
enum class Road { span, line, point };
constexpr Road all_roads[] = {Road::span, Road::line, Road::point};

// In the current colour.
inline void cover_box(Road road, const Box& box, float z = 0) {
  const float left = box.x, right = box.x + box.width, bottom = box.y, top = box.y + box.height;
  if (road == Road::span) {
    return draw_primitive(GL_QUADS, {{left, bottom, z}, {right, bottom, z}, {right, top, z}, {left, top, z}});
  }
  glBegin(road == Road::line ? GL_LINES : GL_POINTS);
  for (float y = bottom + 0.5f; y < top; ++y) {
    if (road == Road::line) {
      for (float x : {left + 0.25f, right + 0.25f}) glVertex3f(x, y, z);
    } else {
      for (float x = left + 0.5f; x < right; ++x) glVertex3f(x, y, z);
    }
  }
  glEnd();
}

// Stored words, with row 0 at the bottom.
struct StoredPixels {
  zsim::RawPixels raw;
  uint32_t mask;

  uint32_t at(int x, int y) const { return raw.at(x, raw.height - 1 - y) & mask; }
};

class SoftwareScene : public Scene {
 protected:
  // A black window that software draws into, without dither.
  void start_software(const SurfaceKind& surface = xrgb8888, SceneOptions options = {}) {
    kind = surface;
    options.display_bits = surface.display_bits;
    options.alpha_bits = surface.alpha_bits;
    start(options);
    glDisable(GL_DITHER);
    draw_in_software();
    clear_to(black);
  }

  void fill_window(uint32_t word) {
    glFinish();
    zsim::fill_screen(zsim::window_rect(dc), word);
  }

  StoredPixels front_pixels() {
    glFinish();
    return {zsim::read_screen(zsim::window_rect(dc)), kind.mask()};
  }

  StoredPixels stored_depths() {
    glFinish();
    return {zsim::read_depth_buffer(dc), 0xFFFFFF};
  }

  SurfaceKind kind = xrgb8888;
};
