// The global heap. Each block is a block of the host's heap, so that the sanitizers see overruns.
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "win32/system.h"

namespace zsim {
namespace {

constexpr size_t physical_memory = 256 << 20;
constexpr int uninitialised_byte = 0xCD;

struct {
  std::unordered_map<void*, size_t> sizes;
  size_t free_physical_memory = physical_memory / 2;
} heap;

// A failure that is asked for while the machine is off awaits the boot. One that a shutdown cut short only answers.
Countdown failure;
unsigned cut_short = 0;

}  // namespace

void reset_memory() {
  for (const auto& [block, size] : heap.sizes) std::free(block);
  heap = {};
  cut_short = 0;
}

void end_allocation_failure() { cut_short = std::exchange(failure.remaining, 0); }

size_t live_allocations() { return heap.sizes.size(); }

void set_free_physical_memory(size_t bytes) {
  MachineLock lock;
  heap.free_physical_memory = bytes;
}

}  // namespace zsim

using namespace zsim;

unsigned zsim_fail_allocation(unsigned n) {
  MachineLock lock;
  const unsigned before_shutdown = std::exchange(cut_short, 0);
  return std::exchange(failure.remaining, n) + before_shutdown;
}

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
  MachineLock lock;
  if (flags & ~GMEM_ZEROINIT) fault("GlobalAlloc with flags " + hex(flags));
  if (failure.strikes() || bytes > physical_memory) return nullptr;
  void* block = std::calloc(bytes ? bytes : 1, 1);
  if (!block) return nullptr;
  if (!(flags & GMEM_ZEROINIT)) std::memset(block, uninitialised_byte, bytes);
  heap.sizes.emplace(block, bytes);
  return block;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL block) {
  MachineLock lock;
  if (block && !heap.sizes.erase(block)) {
    fault("GlobalFree of something that is not allocated");
    return block;
  }
  std::free(block);
  return nullptr;
}

SIZE_T WINAPI GlobalSize(HGLOBAL block) {
  MachineLock lock;
  const auto found = heap.sizes.find(block);
  if (found != heap.sizes.end()) return found->second;
  if (block) fault("GlobalSize of something that is not allocated");
  return 0;
}

void WINAPI GlobalMemoryStatus(MEMORYSTATUS* status) {
  MachineLock lock;
  *status = {};
  status->dwLength = sizeof *status;
  status->dwTotalPhys = physical_memory;
  status->dwAvailPhys = heap.free_physical_memory;
}
