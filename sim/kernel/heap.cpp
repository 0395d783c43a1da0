// First fit from the top, which leaves the screen room to grow at the bottom.
#include "kernel/heap.h"

#include <algorithm>

#include "machine.h"

namespace zsim {
namespace {

// Places blocks by walking the map of taken ranges from the highest offset down. Byte blocks get a
// filled guard behind them, which free checks; tile blocks have none.
constexpr uint32_t byte_alignment = 32, guard_bytes = 32;
constexpr uint8_t guard_value = 0xA5;

}  // namespace

uint32_t Heap::bytes_in_use() const {
  uint32_t sum = 0;
  for (const auto& [offset, block] : blocks_) sum += block.size;
  return sum;
}

bool Heap::reserve_start(uint32_t size) {
  // The lowest block bounds the reservation, since the map is sorted by offset.
  if (size > (blocks_.empty() ? memory_.size() : blocks_.begin()->first)) return false;
  start_ = size;
  return true;
}

uint32_t Heap::allocate(const Block& block, uint32_t alignment, uint32_t limit) {
  // Signed 64-bit sums keep an oversized request from wrapping round to a large offset.
  const int64_t extent = int64_t{block.size} + block.guard;
  int64_t gap_end = std::min<int64_t>(limit, memory_.size());
  for (auto below = blocks_.rbegin();; ++below) {
    const bool last_gap = below == blocks_.rend();
    const int64_t gap_start = last_gap ? start_ : below->first + below->second.size + below->second.guard;
    // Rounds down: a gap ending at 10000 puts 100 + 32 bytes at 9856.
    const int64_t offset = (gap_end - extent) / alignment * alignment;
    if (offset >= gap_start) return blocks_.emplace(offset, block).first->first;
    if (last_gap) return 0;
    gap_end = std::min<int64_t>(gap_end, below->first);
  }
}

uint32_t Heap::allocate_tiles(uint32_t size, uint32_t limit) { return allocate({size, 0}, tile_bytes, limit); }

uint32_t Heap::allocate_bytes(uint32_t size) {
  const uint32_t offset = allocate({size, guard_bytes}, byte_alignment, UINT32_MAX);
  if (offset != 0) std::fill_n(memory_.bytes() + offset + size, guard_bytes, guard_value);
  return offset;
}

void Heap::free(uint32_t offset) {
  // The offset must be that of a live block, or there is no node to read.
  const Block block = blocks_.extract(offset).mapped();
  const std::span guard(memory_.bytes() + offset + block.size, block.guard);
  if (!std::ranges::all_of(guard, [](uint8_t byte) { return byte == guard_value; })) {
    fault("a write past the " + std::to_string(block.size) + " bytes of video memory at " + hex(offset));
  }
}

std::span<uint8_t> Heap::bytes_at(uint32_t offset) const {
  const auto after = blocks_.upper_bound(offset);
  if (after == blocks_.begin()) return {};
  const auto& [start, block] = *std::prev(after);
  // Within 100 bytes at 9856, offset 9900 leaves 56.
  if (block.guard == 0 || offset - start >= block.size) return {};
  return {memory_.bytes() + offset, start + block.size - offset};
}

}  // namespace zsim
