// Drawing lands on exactly the right pixels, wherever the window lies and whoever else is drawing.
#include <thread>

#include "support/requests.h"
#include "support/scene.h"

namespace {

using namespace zsim;

constexpr Box box{8, 4, 16, 32};

class WindowDrawing : public Scene {
 protected:
  // By the chip or by the processor, over a depth buffer that a scissored clear has shaped.
  static void draw_scene(int width, int height, bool software) {
    use_pixel_coordinates(width, height);
    // The stencil test is what sends the drawing to the processor. Its default function passes
    // everything, so the picture must be the same either way.
    software ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
    glEnable(GL_DEPTH_TEST);
    glClearDepth(1);
    clear_to(blue);
    glEnable(GL_SCISSOR_TEST);
    glScissor(hole.x, hole.y, hole.width, hole.height);
    // At depth 0 nothing drawn later passes the default GL_LESS test, so the red box leaves the
    // hole green; elsewhere the depth stays 1 and the box shows.
    glClearDepth(0);
    clear_to(green);
    glDisable(GL_SCISSOR_TEST);
    // The margins are 3 on the left but 1 on the right, and 2 below but 3 above, so a picture that
    // is shifted or upside down does not match.
    draw_box({3, 2, width - 4, height - 5}, red);
  }

  // What is off the screen reads as black.
  testing::AssertionResult shows_scene() {
    const Picture shown = picture();
    const RECT place = window_rect(dc);
    const DisplayMode display = display_mode();
    return shows(shown, [&](int x, int y) {
      // GL counts y from the window's bottom and the screen from its top, hence place.bottom - 1 -
      // y.
      if (!Box{0, 0, display.width, display.height}.holds(place.left + x, place.bottom - 1 - y)) return black;
      return hole.holds(x, y) ? green : Box{3, 2, shown.width() - 4, shown.height() - 5}.holds(x, y) ? red : blue;
    });
  }

  static constexpr Box hole{11, 9, 13, 10};
};

TEST_F(WindowDrawing, IsExactWhereverTheWindowLies) {
  const Box places[] = {{0, 0, 36, 30},    {63, 15, 36, 30}, {-7, -5, 36, 30},  {100, 70, 36, 30},
                        {-70, 3, 100, 30}, {0, 0, 128, 96},  {200, 200, 36, 30}};
  for (int bits : {16, 32}) {
    for (bool double_buffered : {false, true}) {
      for (const Box& place : places) {
        SCOPED_TRACE(testing::Message() << bits << " bits, " << 1 + double_buffered << " buffers at " << place.x);
        // At an even x depth has as many bits as colour, at an odd one the other size: 48 - 16 is
        // 32, and 48 - 32 is 16. An x of -7 counts as odd, since its remainder is -1, not 0.
        start({.display_bits = bits,
               .display_width = 128,
               .display_height = 96,
               .x = place.x,
               .y = place.y,
               .width = place.width,
               .height = place.height,
               .double_buffered = double_buffered,
               .depth_bits = place.x % 2 ? 48 - bits : bits});
        for (bool software : {false, true}) {
          draw_scene(place.width, place.height, software);
          EXPECT_TRUE(shows_scene()) << (software ? "software" : "chip");
        }
      }
    }
  }
}

TEST_F(WindowDrawing, FollowsMovesAndResizesAnnouncedOrNot) {
  const Box places[] = {{50, 30, 40, 40}, {101, 7, 70, 25}, {101, 7, 0, 0}, {-3, 40, 30, 50}};
  for (bool double_buffered : {false, true}) {
    for (bool announced : {true, false}) {
      start({.display_bits = 16, .double_buffered = double_buffered, .stencil_bits = 8});
      draw_scene(64, 64, false);
      for (const Box& place : places) {
        SCOPED_TRACE(testing::Message() << double_buffered << announced << " " << place.x << " " << place.width);
        // Called directly, the change is made in the thread that holds the context; in a thread of
        // its own, it is left to the context to notice at its next drawing. The join comes before
        // that drawing, so the two never overlap.
        const auto change = [&] { move_window(dc, place.x, place.y), resize_window(dc, place.width, place.height); };
        // The window's procedure leaves the contexts of other threads alone.
        announced ? change() : std::thread(change).join();
        for (bool software : {false, true}) {
          // An empty window is drawn to as well, with coordinates of at least 1 by 1, but has no
          // picture to compare.
          draw_scene(std::max(place.width, 1), std::max(place.height, 1), software);
          EXPECT_TRUE(place.width == 0 || shows_scene());
        }
      }
    }
  }
}

TEST_F(WindowDrawing, KeepsToTheScreenWhenTheWindowIsLarger) {
  start({.display_width = 96,
         .display_height = 64,
         .x = 5,
         .y = 3,
         .width = 3000,
         .height = 3000,
         .double_buffered = true});
  for (bool software : {false, true}) {
    draw_scene(96, 64, software);
    SwapBuffers(dc);
    const Picture screen(read_screen({0, 0, 96, 64}));
    // The drawable counts as 96 by 64, not 3000 by 3000. Its top is at 3, so its lowest three rows
    // lie below the screen, and the hole's row 9 appears in row 6 of the screen, counted from the
    // bottom.
    EXPECT_EQ(screen.at(5 + hole.x, hole.y - 3), green);
    EXPECT_EQ(screen.at(95, 0), red);
  }
}

TEST_F(WindowDrawing, LeavesOtherWindowsAloneInTheFrontBuffer) {
  constexpr uint32_t paint = 0x123456;
  for (const char* road : {"chip", "software", "clear"}) {
    SCOPED_TRACE(road);
    start({.x = 37, .y = 21, .width = 40, .height = 40});
    clear_to(black);
    draw_box({0, 0, 1, 1}, black);
    glFinish();
    open_plain_window(47, 31, 10, 12);
    open_plain_window(70, 10, 30, 20);
    // Painted once the other windows are open, so that they carry the paint too and a stray red
    // pixel on them would show.
    fill_screen({30, 10, 90, 70}, paint);

    glEnable(GL_SCISSOR_TEST);
    glScissor(2, 3, 37, 36);
    if (road[0] == 's') glEnable(GL_STENCIL_TEST);
    road == std::string("clear") ? clear_to(red) : draw_box({-10, -10, 60, 60}, red);
    glFinish();
    EXPECT_TRUE(shows(Picture(read_screen({30, 10, 90, 70})), [](int px, int py) {
      // Picture rows run upwards from screen row 69. The scissor's rows 3 to 38, in a window that
      // ends at 61, are screen rows 22 to 57.
      const int x = 30 + px, y = 69 - py;
      const bool covered = Box{47, 31, 10, 12}.holds(x, y) || Box{70, 10, 30, 20}.holds(x, y);
      return Box{39, 22, 37, 36}.holds(x, y) && !covered ? red : Rgb{0x12, 0x34, 0x56};
    }));
  }
}

// The mask of visible pixels has eight to a byte, and a row may begin and end anywhere in one.
TEST_F(WindowDrawing, SoftwareRowsSkipOneCoveredColumnWhereverItLies) {
  for (int column = 3; column < 21; ++column) {
    start({.x = 37, .y = 21, .width = 24, .height = 4});
    open_plain_window(37 + column, 21, 1, 4);
    glEnable(GL_STENCIL_TEST);
    glEnable(GL_DEPTH_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(3, 0, 18, 4);
    draw_box({-10, -100, 200, 110}, red);
    GLfloat depths[24];
    // Depth tells which pixels were drawn: the clear left 1 and the box writes less. Between
    // columns 3 and 20, only the covered one may still hold 1.
    glReadPixels(0, 1, 24, 1, GL_DEPTH_COMPONENT, GL_FLOAT, depths);
    for (int x = 3; x < 21; ++x) EXPECT_EQ(depths[x] == 1, x == column) << x << " with " << column << " covered";
  }
}

TEST_F(WindowDrawing, ChoosesAmongTheColourBuffers) {
  // The colours are those expected inside the box, and on_chip tells whether the chip's triangle
  // count must grow. It must not for both buffers at once, yet it must for GL_NONE, although
  // neither buffer changes.
  const struct {
    GLenum buffer;
    Rgb front, back;
    bool on_chip;
  } cases[] = {{GL_FRONT, red, blue, true},
               {GL_BACK, blue, red, true},
               {GL_FRONT_AND_BACK, red, red, false},
               {GL_NONE, blue, blue, true}};
  start({.double_buffered = true});
  for (const auto& each : cases) {
    SCOPED_TRACE(each.buffer);
    glDrawBuffer(GL_FRONT_AND_BACK);
    clear_to(blue);
    glDrawBuffer(each.buffer);
    const uint64_t triangles = chip_triangles();
    draw_box(box, red);
    EXPECT_EQ(chip_triangles() > triangles, each.on_chip);
    EXPECT_TRUE(shows_box(Picture(read_screen(window_rect(dc))), box, each.front, blue));
    EXPECT_TRUE(shows_box(Picture(read_back_buffer(dc)), box, each.back, blue));
  }
}

TEST_F(WindowDrawing, ObeysTheScissorBoxAndTheViewport) {
  // In the screen's corner, the last pixel of an empty box lies before the first that the chip can name.
  for (const SceneOptions& options :
       {SceneOptions{}, {.double_buffered = true}, {.x = 0, .y = 0, .double_buffered = true}}) {
    start(options);
    for (const Box& scissor : {box, Box{5, 5, 0, 9}, Box{0, 5, 0, 9}, Box{5, 64, 9, 0}, Box{-20, 50, 30, 100},
                               Box{70, 0, 9, 9}, Box{-9, -9, 99, 99}}) {
      // A clear obeys the scissor, so the test is off while the last picture is wiped.
      glDisable(GL_SCISSOR_TEST);
      clear_to(black);
      glEnable(GL_SCISSOR_TEST);
      glScissor(scissor.x, scissor.y, scissor.width, scissor.height);
      draw_box({0, 0, 64, 64}, red);
      EXPECT_TRUE(shows_box(picture(), scissor, red)) << scissor.x;
    }
    // The scissor test is still on, but the last box above runs from -9 to 90 and holds the whole
    // window. A smaller box in last place would cut these pictures.
    for (const Box& viewport : {box, Box{-16, 40, 32, 64}}) {
      clear_to(black);
      glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
      // Only the viewport changes, not the projection, so the box fills the viewport. Of the
      // second one, x 0 to 15 and y 40 to 63 lie in the window.
      draw_box({0, 0, 64, 64}, red);
      EXPECT_TRUE(shows_box(picture(), viewport, red)) << viewport.x;
    }
  }
}

TEST_F(WindowDrawing, DrawsIntoBitmapsOfEitherDirection) {
  boot();
  for (int bits : {16, 32}) {
    for (bool top_down : {true, false}) {
      // The odd width matters at 16 bits: a row has 74 bytes and is padded to 76, as bitmap rows
      // are aligned to four bytes.
      dc = open_bitmap({.width = 37, .height = 30, .color_bits = bits, .depth_bits = 48 - bits, .top_down = top_down});
      ASSERT_TRUE(wglMakeCurrent(dc, create_context(dc)));
      draw_scene(37, 30, false);
      EXPECT_TRUE(shows(picture(),
                        [](int x, int y) {
                          return hole.holds(x, y) ? green : Box{3, 2, 33, 25}.holds(x, y) ? red : blue;
                        }))
          << bits << top_down;
    }
  }
  // Even with the stencil test off, nothing went to the chip: bitmaps are drawn by the processor.
  EXPECT_EQ(zsim_counters().submissions, 0u);
}

TEST_F(WindowDrawing, FallsBackToSystemMemoryAndComesBack) {
  for (bool depth_fails : {false, true}) {
    const auto refuse_video_memory = [&](unsigned times) {
      if (depth_fails) return refuse_requests(request::heap, refused, times);
      refuse_directdraw_calls(DirectDrawCall::create_surface, DDERR_OUTOFVIDEOMEMORY, times);
    };
    // At 40 the window keeps its size, so recovery has to come with the clear; at 50 it can come
    // with the resize.
    for (int later_width : {40, 50}) {
      start({.double_buffered = true});
      refuse_video_memory(always);
      resize_window(dc, 40, 40);
      draw_scene(40, 40, false);
      EXPECT_EQ(chip_triangles(), 0u);
      // While memory is refused, the picture is compared only in the pass where the heap refuses.
      EXPECT_TRUE(!depth_fails || shows_scene());

      // At the next resize, or else at the next clear.
      refuse_video_memory(0);
      if (later_width != 40) resize_window(dc, later_width, 40);
      draw_scene(later_width, 40, false);
      EXPECT_GT(chip_triangles(), 0u);
      EXPECT_TRUE(shows_scene());
    }
  }
}

TEST_F(WindowDrawing, TexturesMakeRoomForAGrowingWindow) {
  start({.display_width = 256,
         .display_height = 128,
         .video_memory_bytes = 320 << 10,
         .width = 8,
         .height = 8,
         .double_buffered = true});
  const std::vector<GLubyte> texels(64 * 64);
  for (GLuint name = 1; name <= 24; ++name) {
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 64, 64, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, texels.data());
  }
  // The window grows to 64 times its area after 24 textures of 4096 texels each have been loaded
  // into a video memory of 320 KB.
  resize_window(dc, 64, 64);
  draw_scene(64, 64, false);
  EXPECT_GT(chip_triangles(), 0u);
  EXPECT_TRUE(shows_scene());
}

TEST_F(WindowDrawing, GivesUpTheAccumulationBufferForADepthBuffer) {
  start({.accum_bits = 32});
  // Only two requests are refused, so another try for the new buffer is granted; without it the
  // chip would draw no triangles.
  refuse_requests(request::heap, refused, 2);  // the old buffer's release, and the first try for the new one
  resize_window(dc, 40, 40);
  draw_scene(40, 40, false);
  EXPECT_GT(chip_triangles(), 0u);
  EXPECT_TRUE(shows_scene());
}

TEST_F(WindowDrawing, MakesItsBackBufferOnEverySystem) {
  for (const WindowsVersion& version : {windows_95, windows_nt4, windows_2000}) {
    start({.display_bits = 16,
           .display_width = 1024,
           .display_height = 768,
           .width = 100,
           .height = 100,
           .double_buffered = true,
           .before_load = [&] { set_windows_version(version); }});
    draw_box(box, red);
    EXPECT_TRUE(shows_box(picture(), box, red));
    const uint32_t* record = drawable_record(dc);
    // The same four words are expected on each system; record[2] is not compared.
    EXPECT_EQ((std::vector{record[0], record[1], record[3], record[4]}), (std::vector{4u, 192u * 2, 37u, 5u}));
  }
}

TEST_F(WindowDrawing, TwoContextsInTurnEachKeepTheirState) {
  start({.double_buffered = true});
  clear_to(blue);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  void* second = create_context(dc);
  for (int turn = 0; turn < 2; ++turn) {
    // The first context adds red to blue and gets 255, 0, 255, while the second, which never
    // enables blending, gets plain red. The second turn would reveal state that leaked between
    // them in the first.
    draw_box({32 * turn, 0, 32, 32}, red);
    ASSERT_TRUE(wglMakeCurrent(dc, second));
    use_pixel_coordinates(64, 64);
    draw_box({32 * turn, 32, 32, 32}, red);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
  }
  EXPECT_TRUE(shows_box(picture(), {0, 32, 64, 32}, red, {255, 0, 255}));
}

TEST_F(WindowDrawing, CommandsKeptBackSurviveAContextThatArrivesLater) {
  start({.double_buffered = true});
  draw_box({0, 0, 1, 1}, black);
  glFlush();
  draw_box(box, red);  // stays in the buffer, with no registers before it
  void* other = open_window({.x = 200});
  std::thread([&] {
    ASSERT_TRUE(wglMakeCurrent(other, create_context(other)));
    use_pixel_coordinates(64, 64);
    draw_box({40, 40, 8, 8}, green);
    // Releases the context before its thread ends, which also flushes what it has drawn.
    wglMakeCurrent(nullptr, nullptr);
  }).join();
  EXPECT_TRUE(shows_box(picture(), box, red));
  EXPECT_TRUE(shows_box(picture(other), {40, 40, 8, 8}, green));
}

TEST_F(WindowDrawing, ThreadsDrawAndResizeAtOnce) {
  boot({.display_bits = 16});
  std::vector<std::thread> threads;
  for (int i = 0; i < 3; ++i) {
    void* window = open_window({.x = 37 + 100 * i, .double_buffered = i != 0});
    // Both are captured by value, since the loop's variables are gone while the thread still runs.
    threads.emplace_back([window, i] {
      for (int round = 0; round < 4; ++round) {
        void* own = wglCreateContext(window);
        ASSERT_TRUE(wglMakeCurrent(window, own));
        resize_window(window, 30 + round, 40);
        use_pixel_coordinates(30 + round, 40);
        clear_to(blue);
        // One row in eight goes to the processor, 4 of the 32, and the rest to the chip; i shifts
        // which ones, so the threads change over at different rows.
        for (int row = 0; row < box.height; ++row) {
          (row + i) % 8 ? glDisable(GL_STENCIL_TEST) : glEnable(GL_STENCIL_TEST);
          draw_box({box.x, box.y + row, box.width, 1}, red);
        }
        SwapBuffers(window);
        EXPECT_TRUE(shows_box(Picture(read_screen(window_rect(window))), box, red, blue));
        EXPECT_TRUE(wglDeleteContext(own));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
}

TEST_F(WindowDrawing, SwapHintsGatherUntilTheSwap) {
  start({.double_buffered = true});
  clear_to(red);
  // The number of hints, then the left, top, right and bottom of the rectangle around them, with
  // rows counted from the top.
  const auto hints = [&] { return std::vector(drawable_record(dc) + 5, drawable_record(dc) + 10); };
  for (int i = 0; i < 5; ++i) GL_EXTENSION(glAddSwapHintRectWIN)(8 + 3 * i, 4 + 7 * i, 4, 4);
  // The five squares reach from x 8 to 20 + 4 and from y 4 to 32 + 4. In a window 64 high that
  // makes the top 64 - 36 = 28 and the bottom 64 - 4 = 60.
  EXPECT_EQ(hints(), (std::vector{5u, 8u, 28u, 24u, 60u}));
  // The whole back buffer is red, so a red box on black shows that only the hinted part was
  // copied.
  EXPECT_TRUE(shows_box(picture(), box, red));
  GL_EXTENSION(glAddSwapHintRectWIN)(1, 2, 3, 4);
  // The swap emptied the list: the count is 1 and the rectangle is the new hint's alone, from 64 -
  // 6 = 58 to 64 - 2 = 62.
  EXPECT_EQ(hints(), (std::vector{1u, 1u, 58u, 4u, 62u}));
}

}  // namespace
