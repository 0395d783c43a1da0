// The machine without a driver: that it is as strict, as lazy and as awkward as the other tests rely on.
#include <gtest/gtest.h>
#include <zsim_control.h>

#include <array>
#include <cstring>
#include <functional>
#include <thread>

#include "support/picture.h"

namespace {

using Answer = std::array<uint32_t, 8>;
using Lines = std::vector<std::string>;

// The pitch belongs to the linear aperture, whatever the surface's own pitch is. The table offset
// counts in bytes from the first address that request 100 returns.
constexpr uint32_t linear_pitch = 8192, surface_table = 0x48C38;

template <typename T = uint32_t>
T* at_address(uint32_t address) {
  return reinterpret_cast<T*>(uintptr_t{address});
}

// Keeps the low 32 bits, because requests carry addresses as single words. It therefore suits only
// memory below 4 GB.
uint32_t address_of(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

// Plays the driver's part by hand: requests go to the kernel driver through ExtEscape, surfaces
// come from DirectDraw. Each test gets a freshly powered machine with one window.
class Machine : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zsim::power_on({640, 480, 32, ZSIM_CPU_SSE, 2 << 20, 0}));
    const ZsimWindow window{37, 21, 40, 30, 1, 16, 0, 0};
    dc = zsim_open_window(&window);
  }

  void TearDown() override {
    // Checked before the power goes off. Tests that break a rule must have taken their faults by
    // then.
    EXPECT_EQ(zsim::take_faults(), Lines{});
    zsim::power_off();
  }

  Answer request(uint32_t code, std::vector<uint32_t> arguments, int output_size) {
    // Four words stand in front of the arguments: the code and three zeros, which must stay
    // unused.
    arguments.insert(arguments.begin(), {code, 0, 0, 0});
    // Zeroed first, so words that the driver does not write read as 0. The caller's output size
    // must not exceed these 32 bytes.
    Answer answer{};
    result = ExtEscape(static_cast<HDC>(dc), 0x1100, 4 * arguments.size(), reinterpret_cast<char*>(arguments.data()),
                       output_size, reinterpret_cast<char*>(answer.data()));
    return answer;
  }

  // The meaning of a and b depends on the operation, such as a size in bytes or a width and a
  // height. In the answer, word 0 is not 0 on failure, and word 3 is the handle after an
  // allocation or the offset after a lock.
  Answer heap(uint32_t operation, uint32_t a, uint32_t b, uint32_t handle = 0) {
    return request(116, {a, b, operation, handle, 0, 0}, 16);
  }

  // The primary surface when no size is given.
  IDirectDrawSurface* create_surface(DWORD width = 0, DWORD height = 0) {
    // Made on first use and kept for the rest of the test, so several surfaces share one
    // DirectDraw object.
    if (!directdraw) DirectDrawCreate(nullptr, &directdraw, nullptr);
    directdraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = width ? DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT : DDSD_CAPS;
    description.dwWidth = width;
    description.dwHeight = height;
    description.ddsCaps.dwCaps = width ? DDSCAPS_VIDEOMEMORY : DDSCAPS_PRIMARYSURFACE;
    // Stays null if the creation fails.
    IDirectDrawSurface* surface = nullptr;
    directdraw->CreateSurface(&description, &surface, nullptr);
    return surface;
  }

  static HRESULT fill(IDirectDrawSurface* surface, RECT rect, DWORD color) {
    DDBLTFX effects{};
    effects.dwSize = sizeof effects;
    effects.dwFillColor = color;
    return surface->Blt(&rect, nullptr, nullptr, DDBLT_COLORFILL, &effects);
  }

  uint32_t surface_word(IDirectDrawSurface* surface) {
    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    // Locked only to learn an address, by which request 122 finds the surface's place in the
    // table. The lock can end at once, because the address is merely looked up and not accessed.
    surface->Lock(nullptr, &description, DDLOCK_WAIT, nullptr);
    surface->Unlock(nullptr);
    const uint32_t index = request(122, {0, address_of(description.lpSurface)}, 4)[0] + 2;
    return at_address(request(100, {0, 0}, 32)[0] + surface_table)[index];
  }

  Picture picture() { return Picture(zsim::read_screen(zsim::window_rect(dc))); }

  void* dc = nullptr;
  int result = 0;
  IDirectDraw* directdraw = nullptr;
};

TEST_F(Machine, BrokenRulesAreFaults) {
  // Taking the faults also empties the list, so each step must add exactly one of its own.
  const auto expect_fault = [](const char* rule) { EXPECT_EQ(zsim::take_faults().size(), 1u) << rule; };

  void* block = GlobalAlloc(GPTR, 8);
  GlobalFree(block);
  GlobalFree(block);
  expect_fault("double free");

  const HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
  // The mutex belongs to the thread that created it, so the release has to come from another one.
  // It stays held, which the CloseHandle below then runs into.
  std::thread([mutex] { ReleaseMutex(mutex); }).join();
  expect_fault("release by a stranger");
  CloseHandle(mutex);
  expect_fault("closed while held");

  request(111, {0}, 4);
  expect_fault("record of the wrong size");
  request(109, {0, 1}, 32);
  expect_fault("unused word set");

  const uint32_t handle = heap(0x12, 100, 1)[3];
  // The block has 100 bytes, so index 100 is the first one behind it. The write itself goes
  // unnoticed until the block is freed.
  at_address<uint8_t>(request(100, {0, 0}, 32)[1] + heap(0x14, 0, 0, handle)[3])[100] = 0;
  heap(0x11, 0, 0, handle);
  expect_fault("write past a block of video memory");
  heap(0x11, 0, 0, handle);
  expect_fault("video memory freed twice");

  IDirectDrawSurface* surface = create_surface(32, 16);
  DDSURFACEDESC description{};
  description.dwSize = sizeof description;
  surface->Lock(nullptr, &description, DDLOCK_WAIT, nullptr);
  // Volatile, so that the compiler really makes the accesses instead of carrying the value over in
  // a register.
  volatile uint32_t* pixels = static_cast<uint32_t*>(description.lpSurface);
  pixels[0] = 1;
  surface->Unlock(nullptr);
  // Reads and writes through the stale address, and still counts as one fault.
  pixels[1] = pixels[0];
  expect_fault("a lock's address used after its Unlock");
  surface->Release();
  surface->Restore();
  expect_fault("use after the last release");

  ASSERT_TRUE(zsim::change_display_mode({640, 480, 16}));
  const uint32_t record = request(102, {0}, 12)[1];
  const uint32_t start = request(103, {8192, record, 0}, 32)[1];
  // The command still names a screen of 640 pixels at 32 bits, while the mode has changed to 16.
  // Buffer and record are fetched after the change, so nothing else about the submission is out of
  // date.
  const uint32_t fill_blit[] = {0x4BCC8C00, 0, 640 | (0x1300 | 32) << 16, 0, 0, 1 | 1 << 16};
  std::memcpy(at_address(start), fill_blit, sizeof fill_blit);
  request(105, {6, start, record, 0}, 4);
  // Submitting alone does not run the commands; this request does, and so the fault appears here.
  request(106, {}, 0);
  expect_fault("commands for the screen of the mode before");
}

TEST_F(Machine, ALockShowsTheSurfaceElsewhereEachTime) {
  IDirectDrawSurface* surface = create_surface(32, 16);
  const auto lock = [&] {
    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    EXPECT_EQ(surface->Lock(nullptr, &description, DDLOCK_WAIT, nullptr), DD_OK);
    return static_cast<uint32_t*>(description.lpSurface);
  };
  uint32_t* first = lock();
  first[31] = 0x123456;
  // This second lock counts as well, which is why two Unlocks follow.
  EXPECT_EQ(lock(), first) << "while it is locked";
  surface->Unlock(nullptr);
  surface->Unlock(nullptr);
  // A write through the old address is a fault and must not reach the surface: the next lock finds
  // 0 there, but still the value that was written in time.
  first[30] = 1;
  EXPECT_EQ(zsim::take_faults().size(), 1u);

  uint32_t* second = lock();
  EXPECT_NE(second, first);
  EXPECT_EQ(second[30], 0u);
  EXPECT_EQ(second[31], 0x123456u);
  EXPECT_EQ(surface_word(surface) >> 24, 0xC0u | 1) << "found by either address";
  surface->Unlock(nullptr);
}

TEST_F(Machine, TheKernelDriverAsksForRevalidationWhenADrawableChanges) {
  const HWND window = zsim::window_handle(dc);
  request(102, {address_of(window)}, 12);
  void* other = zsim::open_plain_window(300, 300, 20, 20);
  // The changes build on each other: the other window is moved over the drawable before
  // focus_window() raises the drawable again.
  const std::function<void()> changes[] = {
      [&] { zsim::resize_window(dc, 41, 30); },       [&] { zsim::move_window(dc, 38, 21); },
      [&] { zsim::move_window(other, 40, 25); },      [&] { zsim::focus_window(dc); },
      [&] { zsim::open_plain_window(60, 40, 8, 8); }, [&] { ASSERT_TRUE(zsim::change_display_mode({800, 600, 32})); },
  };
  for (const auto& change : changes) {
    // Any value other than 0xFFFFFFFE would do; it stands for a drawable found valid before the
    // change.
    zsim::lock_page()[1] = 1234;
    change();
    EXPECT_EQ(zsim::lock_page()[1], 0xFFFFFFFEu);
  }
  zsim::lock_page()[1] = 1234;
  // By now the drawable lies above this window, so moving it away uncovers nothing. The new window
  // opens away from the drawable.
  zsim::move_window(other, 500, 500);
  zsim::open_plain_window(300, 300, 20, 20);
  EXPECT_EQ(zsim::lock_page()[1], 1234u) << "nothing that a drawable shows changed";
}

TEST_F(Machine, ReportsWhatIsLeftBehind) {
  EXPECT_EQ(zsim::leaks(), Lines{});
  GlobalAlloc(GPTR, 8);
  CreateCompatibleDC(nullptr);
  create_surface(32, 16);
  SetWindowLongPtrA(zsim::window_handle(dc), GWLP_WNDPROC, 0x1234);
  zsim::lock_page()[0] = 2;
  // The surface accounts for the video memory: 32 * 16 pixels of 4 bytes are 2048 bytes.
  EXPECT_EQ(zsim::leaks(),
            (Lines{"1 GlobalAlloc blocks", "1 subclassed windows", "1 memory device contexts", "1 DirectDraw objects",
                   "1 DirectDraw surfaces", "2048 bytes of video memory", "1 held lock page"}));
}

TEST_F(Machine, AFailingAllocationIsCountedIntoABootButNotPastAShutdown) {
  const ZsimMachine machine{64, 64, 16, ZSIM_CPU_SSE, 0, 0};
  zsim_fail_allocation(5);
  zsim::power_off();
  // The earlier 5 comes back as the previous setting. With no machine running, the new setting
  // waits for the next boot and fails its first allocation.
  EXPECT_EQ(zsim_fail_allocation(1), 5u);
  EXPECT_FALSE(zsim_boot(&machine));

  ASSERT_TRUE(zsim::power_on(machine));
  // Set while a machine is running, the failure ends with that machine, so the boot after the
  // shutdown succeeds.
  zsim_fail_allocation(1);
  zsim::power_off();
  EXPECT_TRUE(zsim_boot(&machine));
  zsim::unload_driver();
}

TEST_F(Machine, CommandsRunOnlyWhenTheirResultIsNeeded) {
  const uint32_t record = request(102, {0}, 12)[1];
  // The refusal holds for one request; the same request gets its buffer right afterwards.
  zsim::refuse_requests(103, zsim::busy);
  request(103, {8192, record, 0}, 32);
  EXPECT_EQ(result, zsim::busy);
  const uint32_t start = request(103, {8192, record, 0}, 32)[1];

  const Answer depth = heap(32 << 5 | 0x22, 40, 30);
  const uint32_t offset = heap(0x24, 0, 0, depth[3])[3];
  // Fills a single pixel, column 3 of row 2, in the depth buffer just allocated.
  const uint32_t fill_blit[] = {0x4BCC8C00, offset, depth[1] | (0x1300 | 32) << 16, 0x123456, 3 | 2 << 16, 1 | 1 << 16};
  std::memcpy(at_address(start), fill_blit, sizeof fill_blit);
  // The answer must name another buffer, since the submitted words have not been run yet and may
  // not be overwritten.
  EXPECT_NE(request(105, {6, start, record, 0}, 4)[0], start);

  // Row 2 lies two linear pitches into the aperture. Being a volatile reference, the name reads
  // the memory anew at each check.
  const volatile uint32_t& word = at_address(request(100, {0, 0}, 32)[6] + 2 * linear_pitch)[3];
  EXPECT_EQ(word, 0u);
  request(106, {}, 0);
  EXPECT_EQ(word, 0x123456u);

  // The one aperture follows the last lock.
  heap(0x24, 0, 0, heap(32 << 5 | 0x22, 40, 30)[3]);
  EXPECT_EQ(word, 0u);
  heap(0x24, 0, 0, depth[3]);
  EXPECT_EQ(word, 0x123456u);
}

TEST_F(Machine, HeapRunsOutAndRecovers) {
  // Of 2097152 bytes the screen takes 640 * 480 * 4 = 1228800. The 868352 left hold three blocks
  // of 262144, but not a fourth.
  constexpr uint32_t size = 256 << 10;  // three fit beside the screen
  uint32_t handles[3];
  for (uint32_t& handle : handles) handle = heap(0x12, size, 1)[3];
  EXPECT_EQ(zsim_counters().video_bytes, 3 * size);
  EXPECT_NE(heap(0x12, size, 1)[0], 0u);
  EXPECT_NE(heap(0x92, 64, 1)[0], 0u) << "there is no second heap";
  // The larger screen would need 1920000 bytes, which do not fit beside the 786432 in use.
  EXPECT_FALSE(zsim::change_display_mode({800, 600, 32}));

  const uint32_t hole = heap(0x14, 0, 0, handles[1])[3];
  heap(0x11, 0, 0, handles[1]);
  // With the middle block freed, a block of the same size must land at the very same offset.
  EXPECT_EQ(heap(0x14, 0, 0, heap(0x12, size, 1)[3])[3], hole);
}

TEST_F(Machine, ClippersLeaveOutWhatIsCovered) {
  IDirectDrawSurface* primary = create_surface();
  IDirectDrawClipper* clipper = nullptr;
  directdraw->CreateClipper(0, &clipper, nullptr);
  clipper->SetHWnd(0, zsim::window_handle(dc));
  primary->SetClipper(clipper);
  zsim::open_plain_window(47, 26, 10, 5);

  EXPECT_EQ(fill(primary, {-10, -10, 700, 500}, 0xFF0000), DD_OK);
  // Rows of the picture count from the bottom. The covering window starts 10 columns and 5 rows
  // into the window, so its lower edge is at 30 - 5 - 5 = 20.
  EXPECT_TRUE(shows_box(picture(), {10, 20, 10, 5}, black, red));
  EXPECT_EQ(Picture(zsim::read_screen({0, 0, 100, 60})).count(red), 40 * 30 - 10 * 5);

  // The same region, by way of GDI, into a mask of one bit.
  std::array<DWORD, 64> list;
  DWORD size = sizeof list;
  // Starts as TRUE, so the FALSE below must have been written by the call. Fetching the list
  // counts as having seen the change.
  BOOL changed = TRUE;
  ASSERT_EQ(clipper->GetClipList(nullptr, reinterpret_cast<RGNDATA*>(list.data()), &size), DD_OK);
  clipper->IsClipListChanged(&changed);
  EXPECT_FALSE(changed);
  // The negative height puts the top row first, so rows count as on the screen. One bit per pixel
  // makes a row of 128 pixels 16 bytes long.
  const BITMAPINFO info{{sizeof(BITMAPINFOHEADER), 128, -64, 1, 1, BI_RGB, 0, 0, 0, 0, 0}, {}};
  void* bits = nullptr;
  const HDC mask = CreateCompatibleDC(nullptr);
  SelectObject(mask, CreateDIBSection(mask, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  const auto* header = reinterpret_cast<RGNDATAHEADER*>(list.data());
  for (DWORD i = 0; i < header->nCount; ++i) {
    FillRect(mask, reinterpret_cast<const RECT*>(header + 1) + i, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  const uint8_t* row = static_cast<uint8_t*>(bits) + 26 * 16;
  // Row 26 is white from 37 to 46 and from 57 to 76. Byte 4 starts at pixel 32, so 37 to 39 give
  // 0x07; byte 7 starts at 56, so 57 to 63 give 0x7F.
  EXPECT_EQ(std::vector(row + 3, row + 11), (std::vector<uint8_t>{0, 0x07, 0xFE, 0, 0x7F, 0xFF, 0xF8, 0}));

  zsim::focus_window(dc);
  clipper->IsClipListChanged(&changed);
  EXPECT_TRUE(changed);
}

TEST_F(Machine, LostSurfacesComeBackOnlyInTheirOwnMode) {
  IDirectDrawSurface* surface = create_surface(100, 20);
  // The low part of the top byte is the pitch in units of 128 bytes, rounded up: 100 * 4 = 400
  // gives 4, and 640 * 4 = 2560 gives 20.
  EXPECT_EQ(surface_word(surface) >> 24, 0xC0u | 4);
  EXPECT_EQ(surface_word(create_surface()), 0xC0000000 | 20 << 24);

  zsim::lose_surfaces();
  EXPECT_EQ(fill(surface, {0, 0, 1, 1}, 0), DDERR_SURFACELOST);
  EXPECT_EQ(surface->Restore(), DD_OK);
  EXPECT_EQ(fill(surface, {0, 0, 1, 1}, 0), DD_OK);

  // The surface is intact at this point. The mode change loses it again, and this time Restore()
  // has to refuse.
  ASSERT_TRUE(zsim::change_display_mode({800, 600, 16}));
  EXPECT_EQ(zsim::take_messages(dc), std::vector{WM_DISPLAYCHANGE});
  EXPECT_EQ(surface->Restore(), DDERR_WRONGMODE);
  // At 16 bits the top bits change to 0x80, and 800 * 2 = 1600 bytes round up to 13 units.
  EXPECT_EQ(surface_word(create_surface()), 0x80000000 | 13 << 24);
}

}  // namespace
