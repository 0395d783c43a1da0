// The chip layer's operations, as the window-system side calls them.
#pragma once

#include <cstdint>

#include "chip/chip.h"
#include "chip/shared_memory.h"

namespace zephrel {

struct GLContext;
struct VisualConfig;
struct WindowSystemServices;

struct DeviceInterface {
  bool (*process_attach)();
  void (*process_detach)();

  // Null on failure. Without an owner the context gets no state and no resources.
  GLContext* (*create_context)(const WindowSystemServices& services, const VisualConfig& visual);
  // The surface handle outlives its context: the buffers of its window go back under it.
  uint32_t (*get_surface_handle)(const GLContext* gc);
  void (*release_surface)(const WindowSystemServices& services, uint32_t surface);

  void (*refresh_drawable)(GLContext* gc);
  uint32_t (*query_primary)(GLContext* gc);
  void (*query_surface_state)(GLContext* gc);
  SwapHints (*get_swap_hint_bounds)(const GLContext* gc);
  void (*set_swap_hint_bounds)(GLContext* gc, const SwapHints& hints);

  // Whether the next validation clears colour and depth.
  void (*set_pending_flag)(GLContext* gc, bool pending);
  void (*wait_idle)(GLContext* gc);
  void (*evict_textures)(GLContext* gc);
};

extern const DeviceInterface device_interface;

}  // namespace zephrel
