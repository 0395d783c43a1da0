// What the window procedure, the display and the kernel driver can do to a context.
#include <thread>

#include "support/pixels.h"
#include "support/requests.h"

namespace {

using namespace zsim;

// Given as x, y, width and height, so it covers x 8 to 24 and y 4 to 36.
// IndexedTrianglesFindBuffersThatComeBackUnderTheirLock writes these corners out by hand and must
// change with it.
constexpr Box box{8, 4, 16, 32};
// A window of this class counts as listed: while one is open, a context in a window stops drawing
// once it looks for it. Plain windows opened without this class name do not count.
constexpr char saver_class[] = "QVSaverHostPane";

// Adds two opposite probes to the scene. draws() shows that a new frame reaches the picture,
// is_silent() that drawing sends nothing out. The tests below put an event between such probes, so
// a probe that could pass on old output would make them worthless.
class WindowEvents : public Scene {
 protected:
  // Each time in another colour, so that an old picture does not count.
  testing::AssertionResult draws() {
    // The counter goes up first, so the first call draws red, the second yellow, the third red
    // again. Two calls in a row therefore never expect the same picture.
    const Rgb color = ++frames_ % 2 ? red : yellow;
    clear_to(blue);
    draw_box(box, color);
    return shows_box(picture(), box, color, blue);
  }

  static bool is_silent() {
    // Both counts are taken before drawing, because output can leave either as a submission to the
    // chip or as a DirectDraw blit. glFinish() forces out what would otherwise wait in a buffer
    // and be missed by the comparison.
    const uint64_t submissions = zsim_counters().submissions;
    const unsigned blits = directdraw_count(DirectDrawCall::blt);
    clear_to(green);
    draw_box(box, green);
    glFinish();
    return zsim_counters().submissions == submissions && directdraw_count(DirectDrawCall::blt) == blits;
  }

  void start_full_screen() {
    // The window sits at the origin of a display of 64 x 64, which makes it a full screen window.
    // At a width of 63 it no longer counts as one.
    start({.display_bits = 16, .display_width = 64, .display_height = 64, .x = 0, .y = 0, .double_buffered = true});
  }

  static Picture read_window(const Box& size) {
    const std::vector<uint8_t> bytes = read_values<uint8_t>(size, GL_RGB, GL_UNSIGNED_BYTE, 3);
    return Picture(size.width, size.height, [&](int x, int y) {
      // Rows must follow each other without padding. At a width of 150 a row is 450 bytes, so
      // pixel (2, 1) starts at byte (150 + 2) * 3 = 456.
      const uint8_t* pixel = &bytes[(y * size.width + x) * 3];
      return Rgb{pixel[0], pixel[1], pixel[2]};
    });
  }

  static void use_a_texture() {
    // One white texel leaves the drawn colour as it is under the default texture environment, so
    // draws() can compare the same colours with texturing on.
    const GLubyte texel[] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
  }

 private:
  int frames_ = 0;
};

TEST_F(WindowEvents, EveryMessageGoesOnToTheApplication) {
  start();
  // WM_DESTROY has to stay last, because the window gets the application's own procedure back with
  // it.
  const std::vector<UINT> messages{WM_SETFOCUS,       WM_KILLFOCUS,  WM_WINDOWPOSCHANGED,
                                   WM_NCPAINT,        WM_SYSCOMMAND, WM_TIMER,
                                   WM_POWERBROADCAST, WM_USER,       WM_DESTROY};
  // Fetched while the driver's procedure is still installed. It is called once more after
  // WM_DESTROY, as by someone who kept the old pointer, and must then answer 0.
  const WNDPROC drivers = window_procedure(dc);
  for (UINT message : messages) EXPECT_EQ(send_message(dc, message), application_answer);
  EXPECT_EQ(take_messages(dc), messages);
  EXPECT_EQ(window_procedure(dc), application_window_procedure);
  EXPECT_EQ(drivers(window_handle(dc), WM_USER, 0, 0), 0);
}

TEST_F(WindowEvents, SuspendStopsDrawingUntilResume) {
  start({.double_buffered = true});
  EXPECT_TRUE(draws());
  // This blend keeps the destination, so the flushed green box leaves the chip in a state where
  // drawing has no effect. The switch back is still waiting when the suspend drops it. If the
  // registers were not sent again after the resume, the box of draws() would stay invisible.
  glEnable(GL_BLEND);
  glBlendFunc(GL_ZERO, GL_ONE);
  draw_box(box, green);
  glFlush();
  glDisable(GL_BLEND);
  draw_box(box, green);  // its registers are dropped with it
  send_message(dc, WM_POWERBROADCAST, PBT_APMSUSPEND);
  EXPECT_TRUE(is_silent());
  send_message(dc, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND);
  EXPECT_TRUE(draws());
}

TEST_F(WindowEvents, TheSurfaceStateIsAskedAfterFocusLossMovesAndTimers) {
  // In each pair the first message can stop the drawing and the second can start it again.
  // WM_TIMER does both, depending on the answer it gets.
  const std::pair<UINT, UINT> stops_and_restarts[] = {
      {WM_KILLFOCUS, WM_SETFOCUS}, {WM_WINDOWPOSCHANGED, WM_NCPAINT}, {WM_TIMER, WM_TIMER}};
  start();
  for (const auto& [stop, restart] : stops_and_restarts) {
    set_surface_state(1);
    // Three messages are sent while the state is 1. The refused question stops nothing, nor does
    // the message handled by another thread. The third, on the context's own thread and with an
    // answer, does.
    refuse_requests(request::query_surface_state);
    send_message(dc, stop);
    std::thread([&] { send_message(dc, stop); }).join();
    EXPECT_TRUE(draws()) << stop;
    send_message(dc, stop);
    EXPECT_TRUE(is_silent()) << stop;
    set_surface_state(0);
    send_message(dc, restart);
    EXPECT_TRUE(draws()) << restart;
  }
}

TEST_F(WindowEvents, AListedScreenSaverStopsDrawingUntilTheFrameIsPainted) {
  start({.double_buffered = true});
  // No listed window is open yet, so the command by itself must not stop anything.
  send_message(dc, WM_SYSCOMMAND, SC_SCREENSAVE);
  EXPECT_TRUE(draws());
  void* saver = open_plain_window(300, 0, 8, 8, saver_class);
  send_message(dc, WM_SYSCOMMAND, SC_SCREENSAVE);
  EXPECT_TRUE(is_silent());
  // The surfaces go while drawing is stopped. The one WM_NCPAINT must therefore find the saver
  // gone and also lead to usable surfaces.
  lose_surfaces();
  zsim_close_window(saver);
  send_message(dc, WM_NCPAINT);
  EXPECT_TRUE(draws());
}

TEST_F(WindowEvents, AFullScreenWindowDrainsTheChipAndTakesItsModeBack) {
  start_full_screen();
  void* saver = open_plain_window(100, 0, 8, 8, saver_class);
  // Unlike the context in a window above, this one goes on drawing without a WM_NCPAINT after the
  // saver has closed.
  send_message(dc, WM_SYSCOMMAND, SC_SCREENSAVE);
  zsim_close_window(saver);
  EXPECT_TRUE(draws());

  record_commands(true);
  const unsigned waits = request_count(request::wait_idle);
  send_message(dc, WM_KILLFOCUS);
  const std::vector<uint32_t> words = take_commands();
  // An assertion and not an expectation, since end() - 4 would lie before the start of a shorter
  // vector.
  ASSERT_GE(words.size(), 4u);
  EXPECT_EQ(std::vector(words.end() - 4, words.end()), (std::vector<uint32_t>{0xC0000000, 0xC0030000, 0x960100B0, 0}));
  EXPECT_GT(request_count(request::wait_idle), waits);

  ASSERT_TRUE(change_display_mode({128, 96, 32}));
  // Focus and frame have separate parts: WM_SETFOCUS refreshes the drawable, while the mode of 64
  // x 64 at 16 bits is expected back only after WM_NCPAINT.
  const unsigned refreshes = request_count(request::refresh_drawable);
  send_message(dc, WM_SETFOCUS);
  EXPECT_GT(request_count(request::refresh_drawable), refreshes);
  send_message(dc, WM_NCPAINT);
  EXPECT_EQ(display_mode(), (DisplayMode{64, 64, 16}));
  EXPECT_TRUE(draws());

  // One column short of the display, the window no longer fills the screen, so painting its frame
  // must leave the mode alone.
  resize_window(dc, 63, 64);
  const unsigned mode_changes = directdraw_count(DirectDrawCall::set_display_mode);
  send_message(dc, WM_NCPAINT);
  EXPECT_EQ(directdraw_count(DirectDrawCall::set_display_mode), mode_changes);
}

TEST_F(WindowEvents, DrawingFollowsTheDisplayMode) {
  for (bool double_buffered : {false, true}) {
    for (bool own_thread : {true, false}) {
      start({.display_bits = 16, .double_buffered = double_buffered});
      use_a_texture();
      EXPECT_TRUE(draws());
      // The modes run from 32 over 8 to 16 bits after a start at 16. Each step changes the depth,
      // and the last one has to recover from a mode in which nothing can be drawn.
      for (const DisplayMode& mode : {DisplayMode{320, 200, 32}, {320, 200, 8}, {200, 120, 16}}) {
        SCOPED_TRACE(testing::Message() << double_buffered << own_thread << " " << mode.bits);
        // ASSERT_TRUE leaves just this lambda when it fails; the test itself goes on with the
        // probes.
        const auto change = [&] { ASSERT_TRUE(change_display_mode(mode)); };
        own_thread ? change() : std::thread(change).join();
        // Another thread's context learns of the change in the course of a frame.
        if (!own_thread) draws();
        EXPECT_TRUE(mode.bits == 8 ? is_silent() : draws());
        // The stencil test passes everything by default, so the picture must stay the same while
        // the context works with another set of enabled tests.
        glEnable(GL_STENCIL_TEST);
        EXPECT_TRUE(mode.bits == 8 ? is_silent() : draws());
        glDisable(GL_STENCIL_TEST);
        GLint red_bits = 0;
        glGetIntegerv(GL_RED_BITS, &red_bits);
        // At 8 bits nothing is drawn, and the answer is still the 8 of the 32 bit mode before it.
        // Only the 16 bit mode gives 5.
        EXPECT_EQ(red_bits, mode.bits == 16 ? 5 : 8);
      }
    }
  }
}

// Without a glViewport, which would make any context look at its window again.
TEST_F(WindowEvents, AResizeReachesTheContextAtItsNextLockWhicheverThreadHandlesIt) {
  enum class Layout { window, full_screen, system_memory };
  // Surfaces can come from DirectDraw or from the kernel driver's heap, so both ways are closed
  // together. A count of 0 opens them again.
  const auto refuse_video_memory = [](unsigned times) {
    refuse_directdraw_calls(DirectDrawCall::create_surface, DDERR_OUTOFVIDEOMEMORY, times);
    refuse_requests(request::heap, refused, times);
  };
  for (Layout layout : {Layout::window, Layout::full_screen, Layout::system_memory}) {
    for (bool double_buffered : {false, true}) {
      for (bool own_thread : {true, false}) {
        SCOPED_TRACE(testing::Message() << int(layout) << double_buffered << own_thread);
        const bool full_screen = layout == Layout::full_screen;
        start({.display_bits = 16,
               .display_width = full_screen ? 160 : 640,
               .display_height = full_screen ? 120 : 480,
               .x = full_screen ? 0 : 37,
               .y = full_screen ? 0 : 21,
               .width = full_screen ? 160 : 65,
               .height = full_screen ? 120 : 105,
               .double_buffered = double_buffered});
        // The context starts with video memory and loses it afterwards. The resize from 65 x 105
        // to 64 x 104 makes it allocate again, now without success, which leaves system memory.
        if (layout == Layout::system_memory) {
          refuse_video_memory(always);
          resize_window(dc, 64, 104);
        }
        clear_to(red);
        // A window first grows in width, from 65 to 150, and then shrinks both ways. The full
        // screen window shrinks and then returns to the size of the display.
        const std::vector<Box> sizes = full_screen ? std::vector<Box>{{0, 0, 100, 90}, {0, 0, 160, 120}}
                                                   : std::vector<Box>{{0, 0, 150, 100}, {0, 0, 40, 30}};
        for (const Box& size : sizes) {
          const auto resize = [&] { resize_window(dc, size.width, size.height); };
          own_thread ? resize() : std::thread(resize).join();
          // The second colour shows that drawing keeps working after the frame in which the new
          // size was found.
          for (const Rgb& color : {green, blue}) {
            clear_to(color);
            draw_box({0, 0, 8, 8}, red);
            // A back buffer in system memory is not shown.
            const bool shown = layout != Layout::system_memory || !double_buffered;
            EXPECT_TRUE(shows_box(shown ? picture() : read_window(size), {0, 0, 8, 8}, red, color)) << size.width;
          }
        }
        // Has to come before the next start(), which would otherwise run without video memory too.
        refuse_video_memory(0);
      }
    }
  }
}

// They were written for the old screen, and the chip would find another in its place.
TEST_F(WindowEvents, CommandsKeptBackAcrossAModeChangeNeverReachTheChip) {
  // With 32 bits the depth stays and only the size of the screen changes, which is enough to make
  // the waiting commands stale.
  for (int bits : {8, 16, 32}) {
    for (bool double_buffered : {false, true}) {
      SCOPED_TRACE(testing::Message() << bits << double_buffered);
      start({.display_bits = 32, .double_buffered = double_buffered});
      EXPECT_TRUE(draws());
      // Left unflushed on purpose. The flush after the mode change is the moment at which the box
      // could still go out.
      draw_box(box, green);
      ASSERT_TRUE(change_display_mode({320, 200, bits}));
      glFlush();
      EXPECT_TRUE(bits == 8 ? is_silent() : draws());
    }
  }
}

TEST_F(WindowEvents, NothingIsDrawnInTheOldFormatBeforeTheWindowFollows) {
  start_full_screen();
  EXPECT_TRUE(draws());
  ASSERT_TRUE(change_display_mode({128, 96, 32}));
  // Drawing to the front buffer goes to the screen itself, which has just turned from 16 to 32
  // bits.
  glDrawBuffer(GL_FRONT);
  draw_box(box, red);
  glFlush();

  start({.display_bits = 16});
  EXPECT_TRUE(draws());
  void* saver = open_plain_window(300, 0, 8, 8, saver_class);
  open_plain_window(310, 0, 8, 8);
  ASSERT_TRUE(change_display_mode({320, 200, 32}));
  // The resize gives the context a reason to look at its window, but the listed window is still
  // open, so it stays silent. After that window has closed, the second resize is enough to start
  // drawing; no WM_NCPAINT is sent.
  resize_window(dc, 65, 64);
  EXPECT_TRUE(is_silent());
  zsim_close_window(saver);
  resize_window(dc, 64, 64);
  EXPECT_TRUE(draws());
}

TEST_F(WindowEvents, AContextThatWasNotCurrentFindsTheNewMode) {
  start({.double_buffered = true});
  void* first_dc = dc;
  EXPECT_TRUE(draws());
  // The helpers work on the member dc, so it is pointed at the second window while the mode
  // changes and set back within the wglMakeCurrent call below.
  dc = open_window({.x = 200});
  ASSERT_TRUE(wglMakeCurrent(dc, create_context(dc)) && change_display_mode({320, 200, 16}));
  ASSERT_TRUE(wglMakeCurrent(dc = first_dc, context));
  EXPECT_TRUE(draws());
}

TEST_F(WindowEvents, LostSurfacesComeBackCleared) {
  for (bool double_buffered : {false, true}) {
    start({.double_buffered = double_buffered});
    use_a_texture();
    EXPECT_TRUE(draws());
    lose_surfaces();
    EXPECT_TRUE(draws());

    // Found by a lock instead of a clear.
    lose_surfaces();
    send_message(dc, WM_WINDOWPOSCHANGED);
    // The green box finds the surfaces lost and is lost with them. They come back in blue, the
    // colour of the last clear, and the red box is the first drawing to land on them.
    draw_box({0, 0, 64, 64}, green);
    draw_box(box, red);
    EXPECT_TRUE(shows_box(picture(), box, red, blue));

    lose_surfaces();
    void* saver = open_plain_window(300, 0, 8, 8, saver_class);
    clear_to(green);
    EXPECT_TRUE(is_silent());
    zsim_close_window(saver);
    // Restoring fails, so new surfaces have to be made, and the first two attempts at that fail as
    // well. The context must keep trying until drawing works.
    refuse_directdraw_calls(DirectDrawCall::restore, DDERR_WRONGMODE);
    refuse_directdraw_calls(DirectDrawCall::create_surface, DDERR_NOEXCLUSIVEMODE, 2);
    send_message(dc, WM_NCPAINT);
    EXPECT_TRUE(draws());
  }
}

// A frame may hold nothing but its clear, and surfaces that come back in the course of it must show that.
TEST_F(WindowEvents, AFrameThatOnlyClearsShowsItsClearOnSurfacesThatCameBack) {
  for (bool double_buffered : {false, true}) {
    for (bool under_a_saver : {false, true}) {
      SCOPED_TRACE(testing::Message() << double_buffered << under_a_saver);
      start({.double_buffered = double_buffered});
      EXPECT_TRUE(draws());
      // Two ways to lose the surfaces: a mode change that happens while a listed window is open,
      // or a plain loss. In both cases the clear is the first thing to notice.
      if (under_a_saver) {
        void* saver = open_plain_window(300, 0, 8, 8, saver_class);
        ASSERT_TRUE(change_display_mode({320, 200, 16}));
        zsim_close_window(saver);
      } else {
        lose_surfaces();
      }
      clear_to(green);
      EXPECT_TRUE(shows_only(picture(), green));
      EXPECT_TRUE(draws());
    }
  }
}

TEST_F(WindowEvents, IndexedTrianglesFindBuffersThatComeBackUnderTheirLock) {
  start();
  EXPECT_TRUE(draws());
  // The mode change takes the buffers away, and the green box cannot get new ones. With no clear
  // in between, glDrawElements is the first call that can bring them back, in the middle of its
  // own work.
  refuse_directdraw_calls(DirectDrawCall::create_surface, DDERR_OUTOFVIDEOMEMORY, always);
  ASSERT_TRUE(change_display_mode({320, 200, 32}));
  draw_box(box, green);
  refuse_directdraw_calls(DirectDrawCall::create_surface, DDERR_OUTOFVIDEOMEMORY, 0);

  const GLfloat corners[] = {8, 4, 24, 4, 24, 36, 8, 36};
  const GLuint indices[] = {0, 1, 2, 0, 2, 3};
  glVertexPointer(2, GL_FLOAT, 0, corners);
  glEnableClientState(GL_VERTEX_ARRAY);
  glColor3f(1, 0, 0);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, indices);
  // The surroundings are expected in black, although the last clear was blue.
  EXPECT_TRUE(shows_box(picture(), box, red, black));
}

TEST_F(WindowEvents, ASurfaceThatCannotBeLockedDropsTheDrawing) {
  start({.double_buffered = true});
  EXPECT_TRUE(draws());
  for (HRESULT error : {DDERR_SURFACEBUSY, DDERR_SURFACELOST}) {
    // The message makes the context lock its surface again. Without it no lock would be asked for
    // and the refusals would go unused.
    send_message(dc, WM_WINDOWPOSCHANGED);
    // Two refusals in a row are to be survived, with the frame still complete.
    refuse_directdraw_calls(DirectDrawCall::lock, error, 2);
    EXPECT_TRUE(draws());
    send_message(dc, WM_WINDOWPOSCHANGED);
    refuse_directdraw_calls(DirectDrawCall::lock, error, always);
    const uint64_t triangles = chip_triangles();
    draw_box(box, green);
    EXPECT_EQ(chip_triangles(), triangles);
    // A first word other than 0 means that the lock page is held. A lock that failed must not
    // leave it so.
    EXPECT_EQ(lock_page()[0], 0u);
    refuse_directdraw_calls(DirectDrawCall::lock, error, 0);
    send_message(dc, WM_SETFOCUS);
    EXPECT_TRUE(draws());
  }
}

TEST_F(WindowEvents, AListedWindowAsksTheKernelDriverForTheScreen) {
  // Boots by hand, because the window itself has to be of the listed class. The refused lock must
  // be set up before wglMakeCurrent, which then asks the kernel driver once for the primary
  // surface.
  boot();
  dc = zsim::open_window({37, 21, 64, 64, true, 16, 0, 0}, {.class_name = saver_class});
  context = create_context(dc);
  refuse_directdraw_calls(DirectDrawCall::lock, DDERR_CANTLOCKSURFACE);
  ASSERT_TRUE(wglMakeCurrent(dc, context));
  EXPECT_EQ(request_count(request::query_primary), 1u);
  use_pixel_coordinates(64, 64);
  EXPECT_TRUE(draws());
}

TEST_F(WindowEvents, SharesAnExistingPrimarySurfaceAtTheExclusiveLevel) {
  // The refusal has to be in place before the driver is loaded, so that its first attempt to
  // create a surface meets it.
  start({.before_load = [] {
    refuse_directdraw_calls(DirectDrawCall::create_surface, DDERR_PRIMARYSURFACEALREADYEXISTS);
  }});
  EXPECT_TRUE(draws());
  EXPECT_EQ(cooperative_level(), DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
  wglMakeCurrent(nullptr, nullptr);
  // Giving up the context must also give up the exclusive level.
  EXPECT_EQ(cooperative_level(), DDSCL_NORMAL);
}

TEST_F(WindowEvents, ARefusedSubmissionLosesItsCommandsAndNoMore) {
  start({.double_buffered = true});
  clear_to(blue);
  // Only the green box may be missing in the end: the blue clear before it stays, and the red box
  // must bring along the registers that were lost with the submission.
  refuse_requests(request::submit);
  draw_box({0, 0, 64, 64}, green);  // with the first registers that the chip would have seen
  glFlush();
  draw_box(box, red);
  EXPECT_TRUE(shows_box(picture(), box, red, blue));
}

}  // namespace
