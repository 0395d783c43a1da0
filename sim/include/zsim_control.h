// The machine's back panel: makes it awkward on request, and shows what an application cannot see.
// As in zsim.h, a window or a bitmap is known by its device context. Messages are delivered on the calling thread.
#pragma once

#include <ddraw.h>
#include <windows.h>
#include <zsim.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace zsim {

constexpr unsigned always = UINT_MAX;  // as a number of times

// Starting and stopping. zsim_boot is power_on and load_driver; zsim_shutdown is unload_driver and power_off.
// Every setting below is back at its default after power_on.

bool power_on(const ZsimMachine& machine);
bool load_driver();
void unload_driver();  // does nothing when the driver is not loaded
void power_off();

// Faults and leaks

// The faults so far, which then no longer count.
std::vector<std::string> take_faults();

// One line for each kind of thing that the driver holds. Empty after a clean unload_driver.
std::vector<std::string> leaks();

// The system. The driver reads most of this once, so set it before load_driver.

struct WindowsVersion {
  DWORD platform, major, minor;
};
constexpr WindowsVersion windows_95{VER_PLATFORM_WIN32_WINDOWS, 4, 0};
constexpr WindowsVersion windows_98{VER_PLATFORM_WIN32_WINDOWS, 4, 10};  // the default
constexpr WindowsVersion windows_nt4{VER_PLATFORM_WIN32_NT, 4, 0};
constexpr WindowsVersion windows_2000{VER_PLATFORM_WIN32_NT, 5, 0};
void set_windows_version(const WindowsVersion& version);

// Only the native build obeys this; under qemu the real instruction answers.
struct Cpuid {
  std::string vendor;              // empty: the processor has no CPUID
  uint32_t features = 0;           // edx of leaf 1
  uint32_t extended_features = 0;  // edx of leaf 0x80000001
};
void set_cpuid(const Cpuid& cpuid);

void set_program_path(const std::string& path);  // empty makes GetModuleFileNameA fail
void set_free_physical_memory(size_t bytes);
void set_free_tls_indexes(unsigned count);

// The key lies below HKEY_CURRENT_CONFIG. The data are stored as given, with a zero byte after them on request.
void set_registry_value(const std::string& key, const std::string& name, const std::string& data,
                        bool terminated = true);

// Windows and bitmaps

struct WindowOptions {
  std::string class_name = "ZsimWindow";
  void* parent = nullptr;
  int accum_bits = 0;  // of all four channels together
  bool has_pixel_format = true;
};
void* open_window(const ZsimWindow& window, const WindowOptions& options);

// A window without a pixel format, to cover others or to be of a certain class.
void* open_plain_window(int x, int y, int width, int height, const std::string& class_name = "ZsimWindow");

// These two send WM_WINDOWPOSCHANGED.
void move_window(void* dc, int x, int y);
void resize_window(void* dc, int width, int height);

// Brings the window to the top and the foreground, with WM_KILLFOCUS and WM_SETFOCUS. (A window that has just been
// opened gets there without messages.)
void focus_window(void* dc);

// Every window starts with this procedure, which notes each message and answers `application_answer`.
LRESULT CALLBACK application_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
constexpr LRESULT application_answer = 0x600D;

LRESULT send_message(void* dc, UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
std::vector<UINT> take_messages(void* dc);  // those that reached the application
WNDPROC window_procedure(void* dc);
HWND window_handle(void* dc);
RECT window_rect(void* dc);  // the client area on the screen

// A memory device context with a DIB section selected and a pixel format set.
struct BitmapOptions {
  int width = 64, height = 64;
  int color_bits = 32;  // 16 or 32
  int depth_bits = 16;
  int alpha_bits = 0, stencil_bits = 0, accum_bits = 0;
  bool top_down = true;
};
void* open_bitmap(const BitmapOptions& options);
void close_bitmap(void* dc);

// Pixels as they are stored, top row first. Reading lets the chip finish.

struct RawPixels {
  int width = 0, height = 0, bits = 0;
  std::vector<uint32_t> words;

  uint32_t at(int x, int row) const { return words.at(static_cast<size_t>(row) * width + x); }
  uint32_t rgb_at(int x, int row) const;  // of a colour buffer, as 0xRRGGBB
};
RawPixels read_screen(const RECT& area);  // 0 outside the display
RawPixels read_bitmap(void* dc);
RawPixels read_back_buffer(void* dc);   // the window's part of it; empty when the kernel driver knows of none
RawPixels read_depth_buffer(void* dc);  // the window's part of the depth buffer that was locked last
void fill_screen(const RECT& area, uint32_t word);

// The display and DirectDraw

struct DisplayMode {
  int width, height, bits;
  bool operator==(const DisplayMode&) const = default;
};
DisplayMode display_mode();

// 8, 16 or 32 bits. Loses every surface and sends WM_DISPLAYCHANGE; false when the screen does not fit.
bool change_display_mode(const DisplayMode& mode);

void lose_surfaces();
DWORD cooperative_level();

enum class DirectDrawCall {
  create,
  query_interface,
  set_cooperative_level,
  get_display_mode,
  set_display_mode,
  create_surface,
  create_clipper,
  get_surface_desc,
  is_lost,
  lock,
  unlock,
  blt,
  restore,
  set_clipper,
  set_hwnd,
  get_clip_list,
  is_clip_list_changed,
};
unsigned directdraw_count(DirectDrawCall call);

// The next calls of this kind answer `result`; 0 times cancels. A refused Unlock still unlocks.
void refuse_directdraw_calls(DirectDrawCall call, HRESULT result, unsigned times = 1);

// Like zsim_fail_allocation.
unsigned fail_directdraw_call(unsigned n);

// The kernel driver. Requests are known by their codes.

unsigned request_count(uint32_t code);
std::vector<uint32_t> last_request(uint32_t code);  // the whole input record

// The next requests with this code are not served, and the escape returns `result`; 0 times cancels. A refused
// request that gives something back still takes it, since the driver could do nothing about the leak.
constexpr int refused = 0, busy = 2;
void refuse_requests(uint32_t code, int result = refused, unsigned times = 1);

// Like zsim_fail_allocation.
unsigned fail_request(unsigned n);

void set_surface_state(uint32_t answer);  // of request 121; anything but 0 stops the driver's use of the chip

// While on, the words of every submission are kept until they are taken.
void record_commands(bool on);
std::vector<uint32_t> take_commands();

uint32_t* lock_page();
uint32_t* drawable_record(void* dc);

// The driver's exports, past the system's OpenGL library

using SetDispatchTable = void(WINAPI*)(const void* table);

struct DriverExports {
  BOOL(WINAPI* DllMain)(HINSTANCE module, DWORD reason, void* reserved);
  ULONG(WINAPI* DrvCreateContext)(void* dc);
  ULONG(WINAPI* DrvCreateLayerContext)(void* dc, int layer);
  const void*(WINAPI* DrvSetContext)(void* dc, ULONG context, SetDispatchTable callback);
  BOOL(WINAPI* DrvReleaseContext)(ULONG context);
  BOOL(WINAPI* DrvDeleteContext)(ULONG context);
  BOOL(WINAPI* DrvShareLists)(ULONG first, ULONG second);
  BOOL(WINAPI* DrvCopyContext)(ULONG from, ULONG to, UINT mask);
  PROC(WINAPI* DrvGetProcAddress)(const char* name);
  BOOL(WINAPI* DrvValidateVersion)(ULONG version);
  BOOL(WINAPI* DrvDescribeLayerPlane)(void* dc, int format, int layer, UINT size, void* descriptor);
  int(WINAPI* DrvGetLayerPaletteEntries)(void* dc, int layer, int start, int count, COLORREF* colors);
  BOOL(WINAPI* DrvRealizeLayerPalette)(void* dc, int layer, BOOL realize);
  int(WINAPI* DrvSetLayerPaletteEntries)(void* dc, int layer, int start, int count, const COLORREF* colors);
};

// Also makes the calling thread known to the driver, without DLL_THREAD_ATTACH when `announce_thread` is false.
const DriverExports& driver(bool announce_thread = true);

// Sends the calling thread's gl* calls through this table; null sends them nowhere. Fit for DrvSetContext.
void WINAPI set_dispatch_table(const void* table);

}  // namespace zsim
