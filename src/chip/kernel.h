// Requests to the kernel-mode display driver. Those that say whether they succeeded change nothing when they did not.
#pragma once

#include <cstdint>

#include "chip/shared_memory.h"

namespace zephrel {

struct GLContext;
struct WindowSystemServices;

// The process holds these once, for as long as a context does. They need driver_mutex.
bool escape_get_shared_block(GLContext* gc);
void escape_release_shared_block(GLContext* gc);
void escape_get_heap2_info(GLContext* gc);
void escape_release_heap2_info();
// At process detach, for the contexts that were never deleted.
void forget_shared_block();

// Releasing what a context does not have does nothing.
bool escape_get_lock_page(GLContext* gc);
void escape_release_lock_page(GLContext* gc);
bool escape_get_surface_handle(GLContext* gc);
void escape_release_surface(const WindowSystemServices& services, uint32_t surface);
bool escape_get_cmd_buffer(GLContext* gc);
void escape_release_cmd_buffer(GLContext* gc);

// On success the context goes on in the buffer that the kernel driver names.
bool escape_submit(GLContext* gc);
bool escape_idle(GLContext* gc);

uint32_t escape_query_primary(GLContext* gc);
void escape_refresh_drawable(GLContext* gc);
bool escape_query_113(GLContext* gc, uint32_t* video_memory_bytes);
void escape_report_buffer_setup(GLContext* gc);
// The answer goes into hardware_enabled.
void escape_query_surface_state(GLContext* gc);
// The surface word of the buffer that holds an address.
bool lookup_by_escape_index(GLContext* gc, uint32_t primary_address, uint32_t address, uint32_t* surface_word);

enum class HeapOperation : uint32_t {
  free_buffer = 0x1,
  free_block = 0x11,
  allocate_block = 0x12,
  query_block = 0x14,
  allocate_buffer = 0x22,
  reallocate_buffer = 0x23,
  query_buffer = 0x24,
};

struct HeapRequest {
  HeapOperation operation;
  uint32_t modifiers = 0;  // of the operation word
  uint32_t width = 0, height = 0;
  uint32_t handle = 0;
  uint32_t surface = 0;
  bool full_screen = false;
};

struct HeapAnswer {
  static constexpr uint32_t done = 0, refused = 0x80070057;

  uint32_t status;
  uint32_t width, height;
  uint32_t value;  // a handle or an offset
};

// Without a context it goes to the screen's device context; with one it carries that context's surface handle.
HeapAnswer escape_vidmem_heap(GLContext* gc, const HeapRequest& request);

}  // namespace zephrel
