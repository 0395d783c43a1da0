// Saving and restoring rectangles of the colour buffers.
#include "support/requests.h"
#include "support/scene.h"

namespace {

using namespace zsim;
using BufferRegions = Scene;

// The box has a different margin on each side, so a restore that is flipped or shifted cannot
// pass.
constexpr Box box{8, 4, 16, 32};
constexpr GLenum front_region = 0, back_region = 1, depth_region = 2;
// What glNewBufferRegion returns when it refuses.
constexpr GLuint no_region = ~0u;

TEST_F(BufferRegions, SaveAndRestoreEitherBufferAcrossAMoveAndAResize) {
  for (GLenum type : {front_region, back_region}) {
    SCOPED_TRACE(type);
    start({.display_bits = type ? 16 : 32, .double_buffered = type == back_region});
    const GLuint region = GL_EXTENSION(glNewBufferRegion)(type);
    // One region serves both sizes, so its second save has to cope with a window larger than the
    // first.
    for (int size : {64, 100}) {
      resize_window(dc, size, size);
      use_pixel_coordinates(size, size);
      clear_to(blue);
      draw_box(box, red);
      // The rectangle reaches past the window on all sides. Saved pixels keep their window
      // coordinates: the restore below reads from (0, 0), not from (5, 5).
      GL_EXTENSION(glReadBufferRegion)(region, -5, -5, 500, 500);

      // Moving after the save shows that the region does not depend on where the window lay on the
      // screen.
      move_window(dc, size, 3);
      clear_to(green);
      draw_box({0, 0, 30, 30}, yellow);
      GL_EXTENSION(glDrawBufferRegion)(region, 0, 0, size, size, 0, 0);
      EXPECT_TRUE(shows_box(picture(), box, red, blue));

      // The source is the red box and the last two arguments are the destination. Only 10 by 20 of
      // its 16 by 32 pixels fit in the window's upper right corner.
      GL_EXTENSION(glDrawBufferRegion)(region, box.x, box.y, box.width, box.height, size - 10, size - 20);
      EXPECT_TRUE(shows(
          picture(), [&](int x, int y) { return box.holds(x, y) || (x >= size - 10 && y >= size - 20) ? red : blue; }));
    }
  }
}

TEST_F(BufferRegions, RestoreWhatWasSavedBeforeTheWindowGrewEitherWay) {
  start({.double_buffered = true});
  const GLuint region = GL_EXTENSION(glNewBufferRegion)(back_region);
  Box saved{0, 0, 64, 64};
  // The window grows in height, then in width, then in both.
  for (const Box& grown : {Box{0, 0, 64, 80}, Box{0, 0, 90, 80}, Box{0, 0, 99, 99}}) {
    clear_to(blue);
    draw_box(box, red);
    GL_EXTENSION(glReadBufferRegion)(region, 0, 0, saved.width, saved.height);
    resize_window(dc, grown.width, grown.height);
    use_pixel_coordinates(grown.width, grown.height);
    clear_to(green);
    // The rectangle is larger than what was saved. Pixels that the save did not cover must stay
    // green instead of taking whatever the region holds there.
    GL_EXTENSION(glDrawBufferRegion)(region, 0, 0, grown.width, grown.height, 0, 0);
    EXPECT_TRUE(shows(picture(), [&](int x, int y) {
      return box.holds(x, y) ? red : saved.holds(x, y) ? blue : green;
    }));
    // The window now has this size, so the next round saves all of it.
    saved = grown;
  }
}

TEST_F(BufferRegions, OutliveAWindowWithoutPixelsAndANewDisplayMode) {
  const std::function<void()> events[] = {[this] { resize_window(dc, 64, 64); },
                                          [] {
                                            change_display_mode({640, 480, 16});
                                          }};
  for (GLenum type : {front_region, back_region}) {
    SCOPED_TRACE(type);
    start({.double_buffered = type == back_region});
    const GLuint region = GL_EXTENSION(glNewBufferRegion)(type);
    resize_window(dc, 0, 0);
    // There is nothing to save here, but the region must stay usable for the saves that follow.
    GL_EXTENSION(glReadBufferRegion)(region, 0, 0, 64, 64);
    for (const auto& event : events) {
      event();
      clear_to(red);
      GL_EXTENSION(glReadBufferRegion)(region, 0, 0, 64, 64);
      clear_to(blue);
      GL_EXTENSION(glDrawBufferRegion)(region, 0, 0, box.width, box.height, box.x, box.y);
      EXPECT_TRUE(shows_box(picture(), box, red, blue)) << "event " << &event - events;
    }
  }
}

TEST_F(BufferRegions, RestoringTheFrontBufferSparesOtherWindows) {
  start();
  const GLuint region = GL_EXTENSION(glNewBufferRegion)(front_region);
  clear_to(red);
  GL_EXTENSION(glReadBufferRegion)(region, 0, 0, 64, 64);
  clear_to(blue);
  // OpenGL counts rows from the bottom and the screen from the top: with the window's top at 21
  // and 64 rows, the box starts at 21 + 64 - 4 - 32 = 49.
  open_plain_window(37 + box.x, 21 + 64 - box.y - box.height, box.width, box.height);
  GL_EXTENSION(glDrawBufferRegion)(region, 0, 0, 64, 64, 0, 0);
  // The covered pixels keep the blue from before the other window opened; red there would mean
  // that the restore painted over it.
  EXPECT_TRUE(shows_box(picture(), box, blue, red));
}

TEST_F(BufferRegions, AreRefusedInAnEmptyWindowWhoseScreenHasGone) {
  start();
  clear_to(red);
  resize_window(dc, 64, 0);
  // The mode changes while another window is current, so the context comes back to a window that
  // is still empty.
  ASSERT_TRUE(wglMakeCurrent(open_window({.x = 200}), context) && change_display_mode({320, 200, 32}));
  ASSERT_TRUE(wglMakeCurrent(dc, context));
  EXPECT_EQ(GL_EXTENSION(glNewBufferRegion)(front_region), no_region);
}

TEST_F(BufferRegions, AreNumberedOnceAndRefusedWhereThereIsNoSurface) {
  start();
  const auto create = GL_EXTENSION(glNewBufferRegion);
  EXPECT_EQ(create(front_region), 1u);
  EXPECT_EQ(create(front_region), 2u);
  GL_EXTENSION(glDeleteBufferRegion)(1);
  // The number of a deleted region is not handed out again.
  EXPECT_EQ(create(front_region), 3u);
  // This window is single-buffered and so has no back buffer to save.
  for (GLenum type : {back_region, depth_region, GLenum{3}}) EXPECT_EQ(create(type), no_region);

  // Region 2 loses its surface, and with it its number.
  resize_window(dc, 32, 32);
  clear_to(red);
  // Two refusals are armed: the first meets the save into region 2 after the resize, the second
  // the creation that follows.
  refuse_directdraw_calls(DirectDrawCall::create_surface, DDERR_OUTOFVIDEOMEMORY, 2);
  GL_EXTENSION(glReadBufferRegion)(2, 0, 0, 32, 32);
  EXPECT_EQ(create(front_region), no_region);
  // Never given out, deleted, lost, and the value of a refusal: each call must leave the red
  // picture as it is.
  for (GLuint unknown : {0u, 1u, 2u, no_region}) {
    GL_EXTENSION(glReadBufferRegion)(unknown, 0, 0, 32, 32);
    GL_EXTENSION(glDrawBufferRegion)(unknown, 0, 0, 32, 32, 0, 0);
    GL_EXTENSION(glDeleteBufferRegion)(unknown);
  }
  // Sums such as x + width overflow an int here, so clipping must not rely on them.
  GL_EXTENSION(glDrawBufferRegion)(3, INT_MAX, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MAX);
  EXPECT_TRUE(shows_only(picture(), red));

  void* bitmap = open_bitmap({});
  ASSERT_TRUE(wglMakeCurrent(bitmap, create_context(bitmap)));
  EXPECT_EQ(create(front_region), no_region);
}

TEST_F(BufferRegions, AreOfferedByMemoryDisplayAndOption) {
  // "on" enables the regions with 4 megabytes, where "off" does not, while 8 megabytes suffice
  // even with "off". If the memory is unknown, "on" works at 800 pixels in 16 bits, but not at 952
  // pixels or in 32 bits.
  const struct {
    size_t megabytes;  // 0: the kernel driver does not say
    int width, bits;
    const char* option;
    GLuint enabled;
  } cases[] = {{8, 640, 16, "off", 1}, {4, 640, 16, "off", 0}, {4, 1024, 16, "on", 1}, {0, 952, 16, "on", 0},
               {0, 800, 32, "on", 0},  {0, 800, 16, "on", 1},  {0, 800, 16, "off", 0}};
  for (const auto& each : cases) {
    start({.display_bits = each.bits,
           .display_width = each.width,
           .video_memory_bytes = each.megabytes << 20,
           .before_load = [&] {
             set_registry_value("Software\\QV Graphics\\ZephrelKT\\OpenGL", "BufferRegions", each.option);
           }});
    // Zero megabytes stands for a query that fails, not for a card without memory, so the request
    // itself has to be refused.
    if (each.megabytes == 0) refuse_requests(request::query_memory);
    EXPECT_EQ(GL_EXTENSION(glBufferRegionEnabled)(), each.enabled) << &each - cases;
  }
}

}  // namespace
