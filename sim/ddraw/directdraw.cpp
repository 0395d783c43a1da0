// The DirectDraw object in its two versions, and changes of the display mode.
#include <cstring>

#include "ddraw/surface.h"
#include "kernel/kernel.h"
#include "win32/window.h"

namespace zsim {
namespace {

// Makes surfaces and clippers for clients and switches the display mode, on state shared through
// directdraw and the kernel. The interface methods pass admit under the machine lock before they
// do their work. CreateSurface is refused until SetCooperativeLevel has succeeded, and then
// chooses the kind of memory by the caps. A mode change sets the mode first, then loses the
// surfaces in video memory, and tells the windows last.
constexpr IID second_version{0xB3A6F3E0, 0x2B43, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
constexpr DWORD largest_surface_side = 4096;

// The display driver's own four-character codes, for buffers that the chip draws into.
constexpr DWORD code_of_16_bits = 0xFFFFFFFF, code_of_32_bits = 0xFFFFFFFE;

// The object list also holds released objects, clippers and DirectDraw objects, hence both the
// test for life and the cast.
std::vector<Surface*> living_surfaces() {
  std::vector<Surface*> surfaces;
  for (const auto& object : directdraw.objects) {
    Surface* surface = object->is_alive() ? dynamic_cast<Surface*>(object.get()) : nullptr;
    if (surface) surfaces.push_back(surface);
  }
  return surfaces;
}

// 0 for a format that the display driver does not know.
int bits_asked_for(const DDSURFACEDESC& description) {
  // Without a pixel format the surface takes the depth of the display.
  if (!(description.dwFlags & DDSD_PIXELFORMAT)) return kernel->memory.mode().bits;
  const DDPIXELFORMAT& format = description.ddpfPixelFormat;
  if (format.dwSize != sizeof format) return 0;
  if (format.dwFlags & DDPF_FOURCC) {
    return format.dwFourCC == code_of_16_bits ? 16 : format.dwFourCC == code_of_32_bits ? 32 : 0;
  }
  const DWORD bits = format.dwRGBBitCount;
  return bits == 8 || bits == 16 || bits == 32 ? bits : 0;
}

HRESULT create_primary(const DDSURFACEDESC& description, IDirectDrawSurface** surface) {
  // The flags must be DDSD_CAPS alone: size and format come from the screen's buffer, not from the
  // caller.
  if (description.dwFlags != DDSD_CAPS) return DDERR_INVALIDPARAMS;
  for (const Surface* other : living_surfaces()) {
    // A lost primary surface does not stand in the way of a new one.
    if (other->is_primary() && !other->is_lost()) return DDERR_PRIMARYSURFACEALREADYEXISTS;
  }
  *surface = directdraw.make<Surface>(description.ddsCaps.dwCaps, kernel->memory.buffer_at_offset(0));
  return DD_OK;
}

HRESULT create_off_screen(const DDSURFACEDESC& description, IDirectDrawSurface** surface) {
  constexpr DWORD needed = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  const DWORD caps = description.ddsCaps.dwCaps, width = description.dwWidth, height = description.dwHeight;
  const int bits = bits_asked_for(description);
  // The pixel format is the one optional field, so its flag is masked out; any other extra flag is
  // refused, as is a missing one.
  if ((description.dwFlags & ~DDSD_PIXELFORMAT) != needed || bits == 0) return DDERR_INVALIDPARAMS;
  if (width < 1 || width > largest_surface_side || height < 1 || height > largest_surface_side) {
    return DDERR_INVALIDPARAMS;
  }
  if (caps & DDSCAPS_SYSTEMMEMORY) {
    *surface = directdraw.make<Surface>(caps, width, height, bits);
    return DD_OK;
  }
  PixelBuffer* buffer = kernel->memory.allocate_buffer(PixelBuffer::Use::color, width, height, bits);
  if (!buffer) return DDERR_OUTOFVIDEOMEMORY;
  *surface = directdraw.make<Surface>(caps, buffer);
  return DD_OK;
}

template <typename Interface>
class DirectDraw : public Implements<Interface> {
 public:
  HRESULT WINAPI QueryInterface(const IID& id, void** object) override;

  HRESULT WINAPI CreateClipper(DWORD, IDirectDrawClipper** clipper, IUnknown*) override {
    MachineLock lock;
    *clipper = nullptr;
    if (HRESULT error = this->admit(DirectDrawCall::create_clipper)) return error;
    *clipper = directdraw.make<Clipper>();
    return DD_OK;
  }

  HRESULT WINAPI CreateSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface, IUnknown*) override {
    MachineLock lock;
    *surface = nullptr;
    if (HRESULT error = this->admit(DirectDrawCall::create_surface)) return error;
    if (directdraw.cooperative_level == 0) return DDERR_NOCOOPERATIVELEVELSET;
    if (description->dwSize != sizeof *description) return DDERR_INVALIDPARAMS;
    if (description->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) return create_primary(*description, surface);
    return create_off_screen(*description, surface);
  }

  HRESULT WINAPI GetDisplayMode(DDSURFACEDESC* mode) override {
    MachineLock lock;
    if (HRESULT error = this->admit(DirectDrawCall::get_display_mode)) return error;
    return describe(kernel->memory.screen(), *mode) ? DD_OK : DDERR_INVALIDPARAMS;
  }

  HRESULT WINAPI SetCooperativeLevel(HWND window, DWORD flags) override {
    MachineLock lock;
    if (HRESULT error = this->admit(DirectDrawCall::set_cooperative_level)) return error;
    const bool exclusive = flags == (DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
    // Exclusive mode needs a living window. Normal mode ignores the window, which may be null.
    if (exclusive ? !find_window(window) : flags != DDSCL_NORMAL) return DDERR_INVALIDPARAMS;
    directdraw.cooperative_level = flags;
    return DD_OK;
  }

  const char* plural_name() const override { return "DirectDraw objects"; }
};

class DirectDraw2 final : public DirectDraw<IDirectDraw2> {
 public:
  HRESULT WINAPI SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD, DWORD) override {
    // The lock lives only as long as this if statement, so it is released before
    // change_display_mode, which takes its own.
    if (MachineLock lock; HRESULT error = admit(DirectDrawCall::set_display_mode)) return error;
    const DisplayMode mode{static_cast<int>(width), static_cast<int>(height), static_cast<int>(bits)};
    // Asking for the current mode succeeds without a change, so no surface is lost.
    return mode == display_mode() || change_display_mode(mode) ? DD_OK : DDERR_UNSUPPORTEDMODE;
  }
};

// Defined down here because it makes a DirectDraw2, whose type must be complete. The result is a
// new object with its own reference count, not a second face of this one.
template <typename Interface>
HRESULT WINAPI DirectDraw<Interface>::QueryInterface(const IID& id, void** object) {
  MachineLock lock;
  *object = nullptr;
  if (HRESULT error = this->admit(DirectDrawCall::query_interface)) return error;
  if (std::memcmp(&id, &second_version, sizeof id) != 0) return E_NOINTERFACE;
  *object = static_cast<IDirectDraw2*>(directdraw.make<DirectDraw2>());
  return DD_OK;
}

}  // namespace

DisplayMode display_mode() {
  MachineLock lock;
  return kernel->memory.mode();
}

bool change_display_mode(const DisplayMode& mode) {
  {
    MachineLock lock;
    // Work queued under the old mode is finished before the mode changes.
    kernel->queue.drain();
    // A refused mode leaves the surfaces as they are and sends no message.
    if (!kernel->memory.set_mode(mode)) return false;
    kernel->publish_surface(*kernel->memory.buffer_at_offset(0));
    kernel->ask_for_revalidation();
  }
  // The surfaces are lost before the message goes out, so a window that answers it with IsLost
  // already learns of the loss.
  lose_surfaces();
  // The height goes in the upper half and the width in the lower: 640 x 480 gives 0x01E00280.
  broadcast_message(WM_DISPLAYCHANGE, mode.bits, mode.height << 16 | mode.width);
  return true;
}

void lose_surfaces() {
  MachineLock lock;
  // Drained first, or queued drawing could land in a buffer after lose() has cleared it.
  kernel->queue.drain();
  for (Surface* surface : living_surfaces()) surface->lose();
}

DWORD cooperative_level() {
  MachineLock lock;
  return directdraw.cooperative_level;
}

}  // namespace zsim

using namespace zsim;

HRESULT WINAPI DirectDrawCreate(GUID*, IDirectDraw** object, IUnknown*) {
  MachineLock lock;
  *object = nullptr;
  if (!kernel) return DDERR_GENERIC;
  // There is no object to ask yet, so the call goes straight to the shared state. Without a kernel
  // it is not even counted.
  if (HRESULT error = directdraw.admit(DirectDrawCall::create)) return error;
  *object = directdraw.make<DirectDraw<IDirectDraw>>();
  return DD_OK;
}
