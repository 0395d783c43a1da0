// The process's DirectDraw objects and the primary surface.
#include "icd/direct_draw.h"

#include "chip/chip.h"
#include "chip/device.h"
#include "icd/listed_names.h"
#include "icd/window_record.h"

namespace zephrel {

namespace {

// Keeps the process's DirectDraw objects in one static record with a count of their users. The
// first dd_acquire creates both interfaces, and the dd_release that brings the count to zero drops
// them together with the primary surface, so work on the objects belongs in between. The address
// of the screen is learnt by locking the primary surface for a moment, and is then remembered.
// lock_primary_surface and dd_buffer_restore deal with surfaces that were lost, by restoring them
// or by creating the primary one again.
constexpr GUID direct_draw_2_id = {0xB3A6F3E0, 0x2B43, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
constexpr DWORD drawable_primary = DDSCAPS_PRIMARYSURFACE | DDSCAPS_3DDEVICE;

struct DirectDrawObjects {
  int users;
  IDirectDraw* object;
  IDirectDraw2* second_interface;
  IDirectDrawSurface* primary;
  // Changed when a new address is found and cleared at shutdown; it outlives a release of the
  // surface.
  uint32_t primary_address;
  DisplayMode mode;
};

constinit DirectDrawObjects dd{};

HRESULT create_primary(DWORD caps) {
  // The old one is released first, since a second primary surface would be refused while it
  // exists.
  release_interface(dd.primary);
  DDSURFACEDESC description = empty_surface_description();
  description.dwFlags = DDSD_CAPS;
  description.ddsCaps.dwCaps = caps;
  const HRESULT result = dd.object->CreateSurface(&description, &dd.primary, nullptr);
  // Null tells callers of primary_surface that there is none.
  if (result != DD_OK) dd.primary = nullptr;
  return result;
}

HRESULT find_primary_address() {
  DDSURFACEDESC description = empty_surface_description();
  const HRESULT result = dd.primary->Lock(nullptr, &description, DDLOCK_WAIT, nullptr);
  if (result != DD_OK) return result;
  dd.primary_address = to_word(description.lpSurface);
  // Unlocked at once: the lock serves to learn the address, and the result tells callers why it
  // failed.
  dd.primary->Unlock(description.lpSurface);
  return DD_OK;
}

// A screen saver's window may not lock the screen, but the kernel driver knows where that is.
bool ask_kernel_for_primary(const WindowRecord* window) {
  const ContextRecord* record = context_bound_here(window);
  if (!record || !window->flags.has(DriverFlag::listed_class)) return false;
  const uint32_t address = device_interface.query_primary(record->context);
  // An answer of 0 leaves the address that was known before.
  if (address) dd.primary_address = address;
  return address != 0;
}

bool listed_window_in_front_of(const WindowRecord* window) {
  const HWND foreground = GetForegroundWindow();
  return foreground && foreground != window->hwnd && window_class_is_listed(foreground);
}

// Waits until the display is ours again. An off-screen surface is left to its buffer's allocate procedure.
void recreate_surfaces_when_foreground(IDirectDrawSurface*& surface, WindowRecord* window) {
  constexpr DWORD mode_switch_pause_ms = 50;
  release_interface(surface);
  const ContextRecord* record = context_bound_here(window);
  if (!record) return;
  while (record->made_current_once && listed_window_in_front_of(window)) Sleep(0);
  // The variable itself is what is compared, so callers must pass their own pointer by reference;
  // a copy of the primary's pointer would be taken for an off-screen surface.
  if (&surface != &dd.primary) return;

  HRESULT result;
  // These two results are taken as a mode switch still under way and are tried again every 50 ms.
  // Another failure ends the loop with no primary surface.
  while ((result = create_primary(DDSCAPS_PRIMARYSURFACE)) == DDERR_NOEXCLUSIVEMODE || result == DDERR_UNSUPPORTEDMODE)
    Sleep(mode_switch_pause_ms);
  while (dd.primary && find_primary_address() == DDERR_SURFACEBUSY) Sleep(0);
}

}  // namespace

bool dd_acquire() {
  if (dd.users == 0) {
    if (DirectDrawCreate(nullptr, &dd.object, nullptr) != DD_OK) return false;
    if (dd.object->QueryInterface(direct_draw_2_id, reinterpret_cast<void**>(&dd.second_interface)) != DD_OK) {
      // The count is still 0, so the next dd_acquire starts from the beginning.
      release_interface(dd.object);
      return false;
    }
  }
  ++dd.users;
  return true;
}

void dd_release() {
  if (--dd.users == 0) dd_shutdown();
}

void dd_evict_textures(GLContext* gc) {
  if (gc && dd.users > 0) device_interface.evict_textures(gc);
}

void dd_shutdown() {
  release_interface(dd.primary);
  release_interface(dd.second_interface);
  release_interface(dd.object);
  dd = {};
}

IDirectDraw* direct_draw() { return dd.object; }

bool set_cooperative_level(HWND window, bool exclusive) {
  // DirectDraw accepts the exclusive level only together with full screen.
  return dd.object->SetCooperativeLevel(window, exclusive ? DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE : DDSCL_NORMAL) == DD_OK;
}

void set_display_mode(const DisplayMode& mode) {
  // The second interface's call also takes a refresh rate and flags; a rate of 0 leaves the choice
  // to the driver.
  dd.second_interface->SetDisplayMode(mode.width, mode.height, mode.bits, 0, 0);
}

bool get_display_mode(DisplayMode* mode) {
  DDSURFACEDESC description = empty_surface_description();
  description.dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
  if (dd.object->GetDisplayMode(&description) != DD_OK) return false;
  *mode = dd.mode = {static_cast<int>(description.dwWidth), static_cast<int>(description.dwHeight),
                     static_cast<int>(description.ddpfPixelFormat.dwRGBBitCount)};
  return true;
}

DisplayMode last_display_mode() { return dd.mode; }

IDirectDrawSurface*& primary_surface() { return dd.primary; }

bool create_primary_surface(WindowRecord* window) {
  if (!set_cooperative_level(nullptr, false)) return false;
  const HRESULT result = create_primary(drawable_primary);
  // Just these two results say that another primary surface is in the way; every other one is
  // final.
  if (result != DDERR_PRIMARYSURFACEALREADYEXISTS && result != DDERR_INCOMPATIBLEPRIMARY) return result == DD_OK;

  // The application has one of its own, which only the exclusive level shares.
  set_cooperative_level(GetForegroundWindow(), true);
  if (create_primary(drawable_primary) != DD_OK) return false;
  window->flags |= DriverFlag::exclusive_primary;
  return true;
}

uint32_t primary_surface_id() { return dd.primary_address; }

uint32_t lock_primary_surface(WindowRecord* window) {
  constexpr int most_retries = 4;
  for (int retries = 0;; ++retries) {
    const HRESULT result = find_primary_address();
    if (result == DD_OK) break;
    // Five attempts in all, with retries running from 0 to 4. After the last failure the hardware
    // is given up for the process, not only for this window.
    if (retries == most_retries) {
      hardware_enabled = false;
      break;
    }
    if (result != DDERR_SURFACELOST && ask_kernel_for_primary(window)) break;
    dd.primary->Restore();

    if (result == DDERR_SURFACELOST) {
      // A lost surface gets one new creation and no further round. If the new one cannot be locked
      // either, it is dropped, so that primary_surface is null.
      if (create_primary(drawable_primary) == DD_OK && find_primary_address() != DD_OK) release_interface(dd.primary);
      break;
    }
    // These failures can pass, so a new surface is made and the loop goes round again; others end
    // it with the address last known.
    if (result != DDERR_SURFACEBUSY && result != DDERR_CANTLOCKSURFACE && result != DDERR_WRONGMODE) break;
    if (create_primary(drawable_primary) != DD_OK) return 0;
  }
  return dd.primary_address;
}

void dd_buffer_restore(IDirectDrawSurface*& surface, WindowRecord* window) {
  if (!surface || surface->IsLost() == DD_OK) return;
  const HRESULT result = surface->Restore();
  // The display mode is no longer the one the surface was made in, so Restore cannot bring it back
  // and it has to be made anew.
  if (result == DDERR_WRONGMODE) {
    Sleep(0);
    recreate_surfaces_when_foreground(surface, window);
  } else if (result != DD_OK) {
    release_interface(surface);
  }
}

}  // namespace zephrel
