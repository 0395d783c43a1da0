// The driver loads and unloads, and contexts live and die, leaving nothing behind.
#include <thread>

#include "support/requests.h"
#include "support/scene.h"

namespace {

using namespace zsim;

constexpr Box box{8, 4, 16, 32};

class ContextLife : public Scene {
 protected:
  // Without a current context glGetString returns null, which makes it a harmless probe.
  static bool has_context() { return glGetString(GL_VENDOR) != nullptr; }
  // Compares with the procedure that the simulated application gave its windows. Another one means
  // that the driver has put its own in place.
  static bool is_subclassed(void* window) { return window_procedure(window) != application_window_procedure; }
  // The driver's handles are small numbers that travel as pointers, so narrowing one loses
  // nothing.
  static ULONG number(void* handle) { return reinterpret_cast<uintptr_t>(handle); }
  // Calls the driver directly, without the release that the system's library would make first.
  // Success is a dispatch table, which is installed here as well. On failure the old table stays
  // in place.
  static bool set_context(void* on, void* handle) {
    const void* table = driver().DrvSetContext(on, number(handle), set_dispatch_table);
    if (table) set_dispatch_table(table);
    return table != nullptr;
  }

  // Sets up projection and background itself, so it works with whichever context has just become
  // current. That context must be bound to the window passed in, since the picture is read from
  // there.
  testing::AssertionResult draws(void* on) {
    use_pixel_coordinates(64, 64);
    clear_to(blue);
    draw_box(box, red);
    return shows_box(picture(on), box, red, blue);
  }
};

TEST_F(ContextLife, LoadsOnTheKnownPlatformsWithAThreadLocalIndex) {
  // Two systems load, then one case each fails for an unsupported platform, for want of a free
  // thread-local index and for a failed first allocation. A 0 in the third column injects no
  // failure.
  const struct {
    WindowsVersion version;
    unsigned free_indexes;
    unsigned failing_allocation;
    bool loads;
  } cases[] = {{windows_95, 1, 0, true},
               {windows_nt4, 1, 0, true},
               {{VER_PLATFORM_WIN32s, 1, 30}, 1, 0, false},
               {windows_98, 0, 0, false},
               {windows_98, 1, 1, false}};
  for (const auto& each : cases) {
    ASSERT_TRUE(power_on({640, 480, 16, ZSIM_CPU_SSE, 0, 0}));
    set_windows_version(each.version);
    set_free_tls_indexes(each.free_indexes);
    zsim_fail_allocation(each.failing_allocation);
    EXPECT_EQ(load_driver(), each.loads);
    // Unloads after a failed load too, so the check for leaks covers the paths on which loading
    // gave up.
    unload_driver();
    EXPECT_EQ(leaks(), std::vector<std::string>{});
    EXPECT_EQ(take_faults(), std::vector<std::string>{});
    power_off();
  }
}

TEST_F(ContextLife, AnswersTheQuestionsThatNeedNoContext) {
  boot();
  void* window = open_window({});
  void* bitmap = open_bitmap({});
  const DriverExports& exports = driver();
  EXPECT_TRUE(exports.DrvValidateVersion(0) && exports.DrvValidateVersion(1) && !exports.DrvValidateVersion(2));
  EXPECT_FALSE(exports.DrvCopyContext(1, 2, 0));
  EXPECT_TRUE(exports.DrvDescribeLayerPlane(window, 1, 1, 0, nullptr));
  EXPECT_FALSE(exports.DrvSetLayerPaletteEntries(window, 1, 0, 0, nullptr));
  // The layer palette calls tell a window from a bitmap and succeed for the window alone.
  for (void* on : {window, bitmap}) {
    EXPECT_EQ(exports.DrvGetLayerPaletteEntries(on, 1, 0, 0, nullptr), on == window);
    EXPECT_EQ(exports.DrvRealizeLayerPalette(on, 1, TRUE), on == window);
  }
  EXPECT_TRUE(exports.DrvReleaseContext(7));
  // No context exists, so neither 0 nor 7 names one.
  EXPECT_FALSE(exports.DrvDeleteContext(0) || exports.DrvDeleteContext(7) || exports.DrvShareLists(0, 7));
  EXPECT_FALSE(exports.DrvCreateLayerContext(window, 1));
  EXPECT_FALSE(exports.DrvCreateContext(open_plain_window(0, 0, 8, 8)));
  // The name is a known one and is refused just because no context is current. With a context the
  // next test gets an entry for it.
  EXPECT_FALSE(exports.DrvGetProcAddress("glLockArraysEXT"));
}

TEST_F(ContextLife, IsSharedReleasedMovedToAnotherThreadAndDeleted) {
  boot({.second_heap_bytes = 1 << 20});
  // Taken before the window and the contexts exist, as the measure for what must be left at the
  // end.
  const ZsimCounters before = zsim_counters();
  dc = open_window({.double_buffered = true});
  void* first = wglCreateContext(dc);
  void* second = wglCreateContext(dc);
  EXPECT_EQ(number(first), 1u);
  // Sharing a context with itself counts as success.
  ASSERT_TRUE(wglShareLists(first, second) && wglShareLists(first, first) && wglMakeCurrent(dc, first));
  EXPECT_STREQ(reinterpret_cast<const char*>(glGetString(GL_RENDERER)), "ZephrelKT");
  // Extension names are matched with regard to case.
  EXPECT_TRUE(wglGetProcAddress("glLockArraysEXT") && !wglGetProcAddress("gllockarraysext"));
  EXPECT_TRUE(is_subclassed(dc));
  glBindTexture(GL_TEXTURE_2D, 5);
  glLineWidth(3);

  // The first context is current on the main thread, so this one can neither bind nor delete it.
  // The second is free, and sees texture 5 through the shared lists.
  std::thread([&] {
    EXPECT_FALSE(wglMakeCurrent(dc, first) || wglDeleteContext(first));
    ASSERT_TRUE(wglMakeCurrent(dc, second));
    EXPECT_TRUE(glIsTexture(5));
    wglMakeCurrent(nullptr, nullptr);
  }).join();
  ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
  EXPECT_FALSE(has_context());
  std::thread([&] {
    driver(false);  // a thread that was running before the driver came
    ASSERT_TRUE(wglMakeCurrent(dc, first));
    // The line width was set on the main thread. It belongs to the context and has to come along
    // to this one.
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 3);
    EXPECT_TRUE(draws(dc));
    wglMakeCurrent(nullptr, nullptr);
  }).join();

  EXPECT_TRUE(wglDeleteContext(first));
  // The shared block is fetched once for both contexts and must survive the first deletion. It
  // goes with the second, and the window then has its own procedure back.
  EXPECT_EQ(request_count(request::release_shared_block), 0u);
  EXPECT_TRUE(wglDeleteContext(second));
  EXPECT_EQ(request_count(request::get_shared_block), 1u);
  EXPECT_EQ(request_count(request::release_shared_block), 1u);
  EXPECT_FALSE(is_subclassed(dc));
  EXPECT_EQ(zsim_counters().live_allocations, before.live_allocations);
  EXPECT_EQ(zsim_counters().video_bytes, before.video_bytes);
}

TEST_F(ContextLife, RefusesWhatItCannotBindOrRelease) {
  start();
  EXPECT_FALSE(set_context(dc, reinterpret_cast<void*>(9)));
  // A brush is a valid handle but no device context.
  EXPECT_FALSE(set_context(GetStockObject(WHITE_BRUSH), context));
  // The context was made for a window without a back buffer, so this one does not suit it. The
  // refusal must come before the window is subclassed.
  void* other_format = open_window({.x = 200, .double_buffered = true});
  EXPECT_FALSE(set_context(other_format, context));
  EXPECT_FALSE(is_subclassed(other_format));

  // A context is not released between glBegin and glEnd, nor in selection mode below. The drawing
  // at the end shows that the refusals left it current and usable.
  glBegin(GL_POINTS);
  EXPECT_FALSE(wglMakeCurrent(nullptr, nullptr));
  glEnd();
  GLuint hits[4];
  glSelectBuffer(4, hits);
  glRenderMode(GL_SELECT);
  EXPECT_FALSE(wglMakeCurrent(nullptr, nullptr));
  glRenderMode(GL_RENDER);
  EXPECT_TRUE(draws(dc));
}

TEST_F(ContextLife, ResetsViewportAndScissorOnlyForAnotherWindow) {
  start();
  const auto box_of = [](GLenum name) {
    std::vector<GLint> values(4);
    glGetIntegerv(name, values.data());
    return values;
  };
  EXPECT_EQ(box_of(GL_SCISSOR_BOX), (std::vector{0, 0, 64, 64}));
  glViewport(1, 2, 3, 4);
  // Coming back to the same window keeps the viewport that the program set.
  ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr) && wglMakeCurrent(dc, context));
  EXPECT_EQ(box_of(GL_VIEWPORT), (std::vector{1, 2, 3, 4}));

  void* second = open_window({.x = 200, .width = 20, .height = 30});
  // A different window resets both boxes to its own size, 20 by 30.
  ASSERT_TRUE(wglMakeCurrent(second, context));
  EXPECT_EQ(box_of(GL_VIEWPORT), (std::vector{0, 0, 20, 30}));
  EXPECT_EQ(box_of(GL_SCISSOR_BOX), (std::vector{0, 0, 20, 30}));
  // The context is still current when it is deleted. Both windows it has been bound to must have
  // their procedures back.
  ASSERT_TRUE(wglDeleteContext(context));
  EXPECT_FALSE(is_subclassed(dc) || is_subclassed(second));
}

// The system's library releases first, but the driver does not depend on that.
TEST_F(ContextLife, ChangesContextAndWindowWithoutARelease) {
  start();
  void* second_dc = open_window({.x = 200});
  void* second = create_context(dc);
  const unsigned refreshes = request_count(request::refresh_drawable);
  ASSERT_TRUE(set_context(dc, context));
  // Binding the pair that is already bound is recognised and costs no request.
  EXPECT_EQ(request_count(request::refresh_drawable), refreshes);

  ASSERT_TRUE(set_context(dc, nullptr));
  EXPECT_FALSE(has_context());
  // The three steps change from no context to one, then just the window, then context and window
  // together, each without a release between.
  for (const auto& [on, handle] : {std::pair{dc, context}, {second_dc, context}, {dc, second}}) {
    ASSERT_TRUE(set_context(on, handle));
    EXPECT_TRUE(draws(on));
  }
  // Possible from another thread because the last step above made the second context current in
  // its place.
  std::thread([&] { EXPECT_TRUE(wglDeleteContext(context)); }).join();
  EXPECT_TRUE(is_subclassed(dc));  // the second context is still bound to it
  EXPECT_TRUE(draws(dc));

  // Fetched while a context is current, since the lookup at the end of the test fails.
  const auto unlock_arrays = GL_EXTENSION(glUnlockArraysEXT);
  glBegin(GL_POINTS);
  // Deletion works even inside glBegin, where a release would be refused. The dispatch table is
  // removed as well, so the next call cannot rely on it.
  ASSERT_TRUE(driver().DrvDeleteContext(number(second)));
  set_dispatch_table(nullptr);
  unlock_arrays();  // finds its context by the thread's word
  EXPECT_FALSE(wglGetProcAddress("glUnlockArraysEXT") || is_subclassed(dc));
}

// The window's buffers and regions are the window's, whichever of its contexts is deleted.
TEST_F(ContextLife, DeletingAContextLeavesTheWindowOfTheOthersAlone) {
  constexpr GLenum back_region = 1;
  start({.double_buffered = true});
  void* second = create_context(dc);
  ASSERT_TRUE(wglMakeCurrent(dc, second));
  use_pixel_coordinates(64, 64);
  glEnable(GL_DEPTH_TEST);
  clear_to(blue);
  draw_box(box, red);
  // The region keeps the red box on blue for the last check.
  const GLuint region = GL_EXTENSION(glNewBufferRegion)(back_region);
  GL_EXTENSION(glReadBufferRegion)(region, 0, 0, 64, 64);
  ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
  // A third context comes and goes on the same window without having been current. The checks
  // after it look for damage to the depth buffer, the window procedure and the region.
  ASSERT_TRUE(wglDeleteContext(wglCreateContext(dc)));

  ASSERT_TRUE(wglMakeCurrent(dc, second));
  EXPECT_TRUE(is_subclassed(dc));
  draw_box({0, 0, 64, 64}, green, -0.5f);  // behind the red box, in front of what was cleared
  EXPECT_TRUE(shows_box(picture(), box, red, green));
  // The numbering continues, so the window still knows the first region.
  EXPECT_EQ(GL_EXTENSION(glNewBufferRegion)(back_region), region + 1);
  clear_to(yellow);
  GL_EXTENSION(glDrawBufferRegion)(region, 0, 0, 64, 64, 0, 0);
  EXPECT_TRUE(shows_box(picture(), box, red, blue));
}

// As at its first window, a context that comes to a new one finds its buffers cleared with the values in force.
TEST_F(ContextLife, FindsTheBuffersOfAnotherWindowCleared) {
  start({.double_buffered = true});
  EXPECT_TRUE(draws(dc));
  void* second = open_window({.x = 200, .double_buffered = true});
  // Set while the first window is bound, and no clear follows. The green can reach the second
  // window just through the clear made on binding, and with the depth test enabled the box appears
  // only if depth was cleared too.
  glClearColor(0, 1, 0, 0);
  glEnable(GL_DEPTH_TEST);
  ASSERT_TRUE(wglMakeCurrent(second, context));
  draw_box(box, red);
  EXPECT_TRUE(shows_box(picture(second), box, red, green));
}

TEST_F(ContextLife, OutlivesItsWindow) {
  start({.double_buffered = true});
  draw_box(box, red);
  // The window goes while its context is current and its video memory goes with it. The commands
  // that follow have nowhere to draw, and must still return and leave the context fit for a new
  // window.
  zsim_close_window(dc);
  EXPECT_EQ(zsim_counters().video_bytes, 0u);
  clear_to(red);
  draw_box(box, red);
  glViewport(0, 0, 8, 8);
  glFinish();
  dc = open_window({.double_buffered = true});
  ASSERT_TRUE(wglMakeCurrent(dc, context));
  EXPECT_TRUE(draws(dc));
}

TEST_F(ContextLife, UnloadingGivesTheWindowsTheirProceduresBack) {
  // Powers the machine on by hand because the test has to unload the driver itself, with a context
  // still current.
  ASSERT_TRUE(power_on({640, 480, 16, ZSIM_CPU_SSE, 0, 0}) && load_driver());
  dc = open_window({.double_buffered = true});
  ASSERT_TRUE(wglMakeCurrent(dc, wglCreateContext(dc)) && is_subclassed(dc));
  draw_box(box, red);
  unload_driver();
  EXPECT_FALSE(is_subclassed(dc));
  EXPECT_EQ(zsim_counters().video_bytes, 0u);
  EXPECT_EQ(take_faults(), std::vector<std::string>{});
  power_off();

  start();
  // After the reload the handles start from 1 again.
  EXPECT_EQ(number(context), 1u);
  EXPECT_TRUE(draws(dc));
}

TEST_F(ContextLife, AListedProgramGetsTheDefaultWindowProcedure) {
  // The comparison ignores case, but it needs a directory in front and the complete name: one
  // letter less, a bare file name and an empty path do not match.
  const std::pair<const char*, bool> paths[] = {{"C:\\Tools\\ZephrelKT_Burnin.EXE", true},
                                                {"C:\\Tools\\zephrelkt_burnin.ex", false},
                                                {"zephrelkt_burnin.exe", false},
                                                {"", false}};
  for (const auto& [path, listed] : paths) {
    SCOPED_TRACE(path);
    start({.before_load = [&] { set_program_path(path); }});
    void* foreground = open_plain_window(300, 0, 8, 8);
    std::thread([] { driver(); }).join();
    // The context has to go first. While it lives the driver's own procedure is on the window and
    // would hide which one lies beneath.
    ASSERT_TRUE(wglDeleteContext(context));
    for (void* window : {dc, foreground})
      EXPECT_EQ(window_procedure(window), listed ? DefWindowProcA : application_window_procedure);
  }
}

TEST_F(ContextLife, WaitsForABusyKernelDriverAndGivesUpOnARefusal) {
  boot();
  dc = open_window({});
  // Creating a context needs all three of these, so a refusal of one is enough to fail it.
  for (uint32_t code : {request::get_lock_page, request::get_surface_handle, request::get_command_buffer}) {
    refuse_requests(code);
    EXPECT_FALSE(wglCreateContext(dc)) << code;
  }
  // Busy is not a refusal: after two such answers the request is tried again and creation
  // succeeds.
  refuse_requests(request::get_command_buffer, busy, 2);
  context = create_context(dc);
  EXPECT_EQ(number(context), 4u);  // each failure has used up a handle

  // The shared block is asked for on binding and not on creation, so the context already exists
  // when this fails. The same call succeeds the next time.
  refuse_requests(request::get_shared_block);
  EXPECT_FALSE(wglMakeCurrent(dc, context));
  ASSERT_TRUE(wglMakeCurrent(dc, context));
  EXPECT_TRUE(draws(dc));
}

TEST_F(ContextLife, EachFailureOnTheWayToTheFirstPictureIsUndone) {
  const std::pair<const char*, unsigned (*)(unsigned)> injectors[] = {
      {"allocation", zsim_fail_allocation}, {"request", fail_request}, {"DirectDraw call", fail_directdraw_call}};
  for (const auto& [name, fail] : injectors) {
    boot({.display_bits = 16});
    dc = open_window({.width = 24, .height = 40, .double_buffered = true, .stencil_bits = 8});
    // The window is already open, so its own allocations are part of the baseline.
    const uint64_t allocations = zsim_counters().live_allocations;
    // Lets the first call fail, then the second, and so on. The loop ends when n is larger than
    // the number of calls made, which shows in an injected failure that is still waiting.
    for (unsigned n = 1, still_to_go = 0; still_to_go == 0; ++n) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(n));
      fail(n);
      void* made = wglCreateContext(dc);
      const bool current = made && wglMakeCurrent(dc, made);
      // Returns what is left of the count and disarms the injector, so the second attempt below
      // runs undisturbed.
      still_to_go = fail(0);
      // No allocation failure may pass unnoticed, so binding succeeds exactly when none was hit.
      // For requests and DirectDraw calls this is not demanded.
      if (fail == zsim_fail_allocation) {
        EXPECT_EQ(current, still_to_go != 0);
      }
      // Creation went well but binding failed. Nothing may be left half bound, and the same
      // context must be usable when it is tried again.
      if (made && !current) {
        EXPECT_FALSE(is_subclassed(dc) || driver().DrvGetProcAddress("glLockArraysEXT"));
        ASSERT_TRUE(wglMakeCurrent(dc, made));
      }
      if (made) {
        clear_to(green);
        EXPECT_TRUE(wglDeleteContext(made));
      }
      ASSERT_EQ(lock_page()[0], 0u);
      ASSERT_EQ(zsim_counters().live_allocations, allocations);
      ASSERT_EQ(zsim_counters().video_bytes, 0u);
    }
  }
}

template <class Result, class... Arguments>
void expect_no_context_entry(Result(APIENTRY* entry)(Arguments...), const char* name) {
#ifdef __i386__
  // Compiled code would hide an entry that removes the wrong number of bytes.
  const size_t bytes = (0 + ... + ((sizeof(Arguments) + 3) / 4 * 4));
  // Saves the stack pointer in esi, which a callee must preserve, makes room for the arguments and
  // calls. The entry should remove them itself, so the difference left afterwards is 0. The
  // pointer is restored in either case, and the test can go on after an entry that failed.
  uintptr_t call = reinterpret_cast<uintptr_t>(entry), left_over = bytes;
  asm volatile("movl %%esp, %%esi; subl %1, %%esp; call *%0; movl %%esi, %1; subl %%esp, %1; movl %%esi, %%esp"
               : "+a"(call), "+c"(left_over)
               :
               : "edx", "esi", "memory", "cc");
  EXPECT_EQ(left_over, 0u) << name;
#endif
  // A void result cannot be tested, so such an entry just has to return. Others must give zero for
  // arguments that are all zero.
  if constexpr (std::is_void_v<Result>)
    entry(Arguments{}...);
  else
    EXPECT_FALSE(entry(Arguments{}...)) << name;
}

TEST_F(ContextLife, EveryEntryWithoutAContextDoesNothingAndBalancesTheStack) {
  boot();
  // Binding handle 0 still returns a table, the one in force without a context.
  const auto* slot = static_cast<void* const*>(driver().DrvSetContext(open_window({}), 0, set_dispatch_table));
  ASSERT_TRUE(slot);
// The slot is advanced before it is read, because the commands begin at the second one. The list
// of commands must have the same order as the table, or entries would be called with the wrong
// parameters.
#define CHECK_ENTRY(result, name, parameters, arguments) \
  expect_no_context_entry(reinterpret_cast<result(APIENTRY*) parameters>(*++slot), #name);
  GL_ALL_COMMANDS(CHECK_ENTRY)
#undef CHECK_ENTRY
}

}  // namespace
