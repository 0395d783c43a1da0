// The kernel-mode display driver: what it owns, and what it has lent to its clients.
#pragma once

#include <map>
#include <memory>
#include <set>

#include "kernel/command_queue.h"
#include "kernel/video_memory.h"
#include "machine.h"

namespace zsim {

struct LockPage {
  static constexpr uint32_t revalidate = 0xFFFFFFFE;  // as the owner

  uint32_t lock_bits;
  uint32_t owner;
  uint32_t other_client;
  uint32_t unused[3];
  uint32_t holders;
  uint32_t second_heap_address;      // as the processor sees it
  uint32_t second_heap_bus_address;  // as the chip does
};
static_assert(offsetof(LockPage, holders) == 24 && offsetof(LockPage, second_heap_bus_address) == 0x20);

// Through this a client tells where a window's picture is.
struct DrawableRecord {
  static constexpr uint32_t draws_to_back = 4;

  uint32_t back_flag;
  uint32_t back_pitch;
  uint32_t back_offset;
  int32_t tile_x, tile_y;
  uint32_t swap_hint_count;
  RECT swap_hint_bounds;
  uint32_t size_limit;
};
static_assert(sizeof(DrawableRecord) == 44);

struct Drawable {
  DrawableRecord* record;

  // The record names the back buffer only while it is being drawn into, so the last word on it is kept here.
  uint32_t back_offset = 0;
  POINT back_origin{};

  void note_back_buffer();
};

// Submissions alternate between two blocks, so a client that ignores the answer is caught.
struct CommandBuffer {
  static constexpr uint32_t size = 8192;

  Mapping blocks[2] = {Mapping(size), Mapping(size)};
  int current = 0;
};

// What a handle of the heap request stands for.
struct Allocation {
  Heap* heap;  // null for a depth buffer
  uint32_t offset;
};

struct Kernel {
  // Null when the screen does not fit.
  static std::unique_ptr<Kernel> start(const ZsimMachine& machine);
  Kernel(uint32_t local_bytes, uint32_t second_heap_bytes);

  LockPage& lock_page() { return *reinterpret_cast<LockPage*>(lock_page_memory.bytes()); }

  // Made at the first asking, and kept until the machine stops. Null stands for every memory device context.
  Drawable& drawable_of(HWND window);
  Drawable* drawable_at(uint32_t record_address);

  // Enters the buffer in the surface table and answers its index.
  uint32_t publish_surface(const PixelBuffer& buffer);

  // Stamps the lock page's owner word so that each client's next lock finds its drawables anew.
  void ask_for_revalidation();

  // Locking a buffer also leaves its surface word in the slot of its aperture.
  void note_locked(const PixelBuffer& buffer);

  void report_leaks(LeakReport& report);

  VideoMemory memory;
  CommandQueue queue{memory};
  Mapping shared_area, lock_page_memory, drawable_records;
  std::map<HWND, Drawable> drawables;

  unsigned shared_block_users = 0;
  std::set<uint32_t> lock_page_handles, surface_handles, second_heap_handles;
  std::vector<std::unique_ptr<CommandBuffer>> command_buffers;
  std::map<uint32_t, Allocation> allocations;  // by handle

  struct RequestLog {
    unsigned count = 0;
    std::vector<uint32_t> last;
    Refusal refusal;
  };
  std::map<uint32_t, RequestLog> requests;  // by code
  Countdown request_failure;
  uint32_t surface_state = 0;
};

// Null while the machine is off.
extern std::unique_ptr<Kernel> kernel;

inline uint32_t address_of(const void* shared) { return reinterpret_cast<uintptr_t>(shared); }

// Shows the window's back buffer. The machine's lock must not be held.
bool present(void* dc);

}  // namespace zsim
