// The process's DirectDraw objects. All of this needs driver_mutex; the lock page is enough to use the primary surface.
#pragma once

#include "icd/win32.h"

namespace zephrel {

struct GLContext;
struct WindowRecord;

struct DisplayMode {
  int width, height, bits;
  friend constexpr bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

constexpr bool is_drawable_depth(int bits) { return bits == 16 || bits == 32; }

inline DDSURFACEDESC empty_surface_description() {
  DDSURFACEDESC description{};
  description.dwSize = sizeof description;
  return description;
}

// Between dd_acquire and dd_release.
IDirectDraw* direct_draw();

// At process detach: evicts the textures while a context can still do so, and drops every reference.
void dd_evict_textures(GLContext* gc);
void dd_shutdown();

bool set_cooperative_level(HWND window, bool exclusive);
void set_display_mode(const DisplayMode& mode);
// Asks DirectDraw, and remembers the answer as the last display mode.
bool get_display_mode(DisplayMode* mode);
DisplayMode last_display_mode();

// Null while there is none.
IDirectDrawSurface*& primary_surface();
bool create_primary_surface(WindowRecord* window);
// The processor's address of the screen, as lock_primary_surface last found it; 0 if it never did.
uint32_t primary_surface_id();
uint32_t lock_primary_surface(WindowRecord* window);

// Brings a lost surface back. One that cannot come back as it was is dropped, for the caller to create anew.
void dd_buffer_restore(IDirectDrawSurface*& surface, WindowRecord* window);

}  // namespace zephrel
