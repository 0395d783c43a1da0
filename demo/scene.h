// A scene is one file in scenes/ that defines a Scene object; main.cpp finds it by itself.
#pragma once

#include <gl.h>
#include <zsim.h>

#include <vector>

namespace demo {

inline constexpr int width = 640, height = 480;

class Scene {
 public:
  // `draw` gets a new context on a double-buffered window of that size, and the picture is <name>.png.
  Scene(const char* name, void (*draw)(), int colour_bits = 32) : name(name), draw(draw), colour_bits(colour_bits) {
    all().push_back(this);
  }

  static std::vector<const Scene*>& all() {
    static std::vector<const Scene*> scenes;
    return scenes;
  }

  const char* name;
  void (*draw)();
  int colour_bits;
};

}  // namespace demo

// An extension command by its name: EXTENSION(glLockArraysEXT)(0, count).
#define EXTENSION(name) reinterpret_cast<name##_fn>(wglGetProcAddress(#name))
