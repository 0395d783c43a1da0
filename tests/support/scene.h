// The fixture for tests that go through the whole driver, by the machine's public face alone:
//
//   TEST_F(Scene, FillsARectangle) {
//     start({.display_bits = 16, .double_buffered = true});
//     draw_box({8, 4, 16, 32}, red);
//     EXPECT_TRUE(shows_box(picture(), {8, 4, 16, 32}, red));
//   }
#pragma once

#include <gl.h>
#include <gtest/gtest.h>
#include <zsim_control.h>

#include <functional>
#include <string>
#include <vector>

#include "support/picture.h"

// An extension command of the current context: GL_EXTENSION(glLockArraysEXT)(0, 4).
#define GL_EXTENSION(name) reinterpret_cast<name##_fn>(wglGetProcAddress(#name))

constexpr ZsimProcessor all_processors[] = {ZSIM_CPU_SSE, ZSIM_CPU_3DNOW, ZSIM_CPU_CMOV, ZSIM_CPU_X87};

struct SceneOptions {
  int display_bits = 32;
  int display_width = 640, display_height = 480;
  ZsimProcessor processor = ZSIM_CPU_SSE;
  size_t video_memory_bytes = 0, second_heap_bytes = 0;

  int x = 37, y = 21;  // inside a tile, so that a forgotten offset shows
  int width = 64, height = 64;
  bool double_buffered = false;
  int depth_bits = 16, alpha_bits = 0, stencil_bits = 0, accum_bits = 0;

  std::function<void()> before_load = [] {};  // for the registry, the Windows version and the like
};

// One unit to a pixel, with the origin in the bottom left corner. z from 1 to -1 gives depths from 0 to 1.
inline void use_pixel_coordinates(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

inline void clear_to(const Rgb& color) {
  glClearColor(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

inline void draw_box(const Box& box, const Rgb& color, float z = 0) {
  glColor3ub(color.red, color.green, color.blue);
  glBegin(GL_QUADS);
  glVertex3f(box.x, box.y, z);
  glVertex3f(box.x + box.width, box.y, z);
  glVertex3f(box.x + box.width, box.y + box.height, z);
  glVertex3f(box.x, box.y + box.height, z);
  glEnd();
}

class Scene : public testing::Test {
 protected:
  // Stops the machine if it runs, so that one test can go through a table of machines, and boots it anew.
  void boot(const SceneOptions& options = {}) {
    stop();
    ASSERT_TRUE(zsim::power_on({options.display_width, options.display_height, options.display_bits, options.processor,
                                options.video_memory_bytes, options.second_heap_bytes}));
    running_ = true;
    options.before_load();
    ASSERT_TRUE(zsim::load_driver());
  }

  // Boots, then makes a new context current on a new window, in pixel coordinates. Nothing is cleared.
  void start(const SceneOptions& options = {}) {
    boot(options);
    dc = open_window(options);
    context = create_context(dc);
    ASSERT_TRUE(context && wglMakeCurrent(dc, context));
    use_pixel_coordinates(options.width, options.height);
  }

  static void* open_window(const SceneOptions& options) {
    return zsim::open_window({options.x, options.y, options.width, options.height, options.double_buffered,
                              options.depth_bits, options.alpha_bits, options.stencil_bits},
                             {.accum_bits = options.accum_bits});
  }

  // It is deleted when the machine stops, unless the test has done so.
  void* create_context(void* on) { return contexts_.emplace_back(wglCreateContext(on)); }

  // Finishes drawing, swaps, and reads what the screen shows of the window. A bitmap's device context will do too.
  Picture picture(void* of = nullptr) {
    if (!of) of = dc;
    SwapBuffers(of);
    const Picture result(zsim::window_handle(of) ? zsim::read_screen(zsim::window_rect(of)) : zsim::read_bitmap(of));
    result.save(std::to_string(++pictures_));
    return result;
  }

  // The triangles that the chip has been given so far.
  static uint64_t chip_triangles() {
    glFlush();
    return zsim_counters().triangles;
  }

  // Fails the test for a GL error that it has not fetched, a fault of the machine, or anything left behind.
  void stop() {
    if (!running_) return;
    running_ = false;
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    glFlush();
    wglMakeCurrent(nullptr, nullptr);
    for (void* made : contexts_) wglDeleteContext(made);
    contexts_.clear();
    zsim::unload_driver();
    zsim_counters();  // lets the chip finish
    EXPECT_EQ(zsim::leaks(), std::vector<std::string>{});
    EXPECT_EQ(zsim::take_faults(), std::vector<std::string>{});
    zsim::power_off();
  }

  void TearDown() override { stop(); }

  void* dc = nullptr;
  void* context = nullptr;

 private:
  bool running_ = false;
  std::vector<void*> contexts_;
  int pictures_ = 0;
};
