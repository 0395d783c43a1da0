// One heap of video memory: its bytes as the chip addresses them, and which of them are taken.
#pragma once

#include <cstdint>
#include <map>
#include <span>

#include "kernel/mapping.h"

namespace zsim {

class Heap {
 public:
  explicit Heap(uint32_t size) : memory_(size) {}

  const Mapping& memory() const { return memory_; }
  uint32_t bytes_in_use() const;

  // Keeps the first bytes out of every allocation. False when some of them are taken.
  bool reserve_start(uint32_t size);

  // Whole tiles that end below the limit. They only stand for pixels which are kept elsewhere.
  // Both kinds of allocation answer an offset, or 0 when there is no room.
  uint32_t allocate_tiles(uint32_t size, uint32_t limit);

  // Real bytes. A write just past their end is a fault when they are freed.
  uint32_t allocate_bytes(uint32_t size);

  void free(uint32_t offset);

  // From the offset to the end of the bytes that were allocated there; empty when none were.
  std::span<uint8_t> bytes_at(uint32_t offset) const;

 private:
  struct Block {
    uint32_t size;
    uint32_t guard;  // bytes after it; 0 for tiles
  };

  uint32_t allocate(const Block& block, uint32_t alignment, uint32_t limit);

  Mapping memory_;
  uint32_t start_ = 1;  // the driver takes an offset of 0 for failure
  std::map<uint32_t, Block> blocks_;
};

constexpr uint32_t tile_row_bytes = 128, tile_rows = 16, tile_bytes = tile_row_bytes * tile_rows;

}  // namespace zsim
