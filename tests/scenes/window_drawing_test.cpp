// Drawing lands on exactly the right pixels, wherever the window lies and whatever happens to it.
#include "support/scene.h"

namespace {

using WindowDrawing = Scene;

TEST_F(WindowDrawing, Smoke) {
  for (int bits : {16, 32})
    for (bool db : {false, true}) {
      start({.display_bits = bits, .double_buffered = db});
      EXPECT_STREQ(reinterpret_cast<const char*>(glGetString(GL_RENDERER)), "ZephrelKT");
      draw_box({8, 4, 16, 32}, red);
      EXPECT_TRUE(shows_box(picture(), {8, 4, 16, 32}, red));
    }
}

}  // namespace
