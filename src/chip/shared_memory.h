// The memory that the kernel driver shares with its clients.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "base/vec.h"

namespace zephrel {

// Serialises the use of the chip among all contexts of all processes.
struct LockPage {
  static constexpr uint32_t register_lock = 0x1, buffer_lock = 0x2;
  static constexpr uint32_t revalidate = ~1u;  // an owner stamp that is no thread's

  uint32_t lock_bits;
  uint32_t owner;          // the thread whose context programmed the chip last
  uint32_t foreign_owner;  // not 0 while another client has the hardware
  uint32_t kernel_words[3];
  uint32_t users;
  uint32_t second_heap_base;
  uint32_t second_heap_chip_base;
};
static_assert(offsetof(LockPage, users) == 24 && offsetof(LockPage, second_heap_chip_base) == 0x20);

// Others write these words at any time. The lock bits give the order.
inline uint32_t load_shared(uint32_t& word) { return std::atomic_ref(word).load(std::memory_order_relaxed); }
inline void store_shared(uint32_t& word, uint32_t value) {
  std::atomic_ref(word).store(value, std::memory_order_relaxed);
}

struct SwapHints {
  uint32_t count;
  Rect bounds;
};

// What the kernel driver needs to present a window's back buffer.
struct SharedDrawableRecord {
  uint32_t back_flag;  // BufferKind::back while that buffer is drawn into
  uint32_t back_pitch;
  uint32_t address;  // with the flag the back buffer's chip offset, else the draw buffer's address
  int32_t tile_offset_x, tile_offset_y;
  SwapHints swap_hints;
  uint32_t size_limit;
};
static_assert(sizeof(SharedDrawableRecord) == 44);

struct SharedDeviceBlock {
  // Words of the shared area.
  static constexpr uint32_t surface_table = 0x48C38 / 4, depth_aperture_surface = 0x12314;

  uint32_t shared_area;
  uint32_t frame_buffer_base;
  uint32_t kernel_words[4];
  uint32_t depth_aperture;
  uint32_t color_aperture;
};
static_assert(sizeof(SharedDeviceBlock) == 32);

}  // namespace zephrel
