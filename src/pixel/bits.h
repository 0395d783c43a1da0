// The rows of GL_BITMAP images, in either bit order and from any bit.
#pragma once

#include <array>
#include <cstdint>

#include "pixel/image.h"

namespace zephrel {

inline constexpr std::array<uint8_t, 256> reversed_bits = [] {
  std::array<uint8_t, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    for (int bit = 0; bit < 8; ++bit) table[byte] |= (byte >> bit & 1) << (7 - bit);
  }
  return table;
}();

class BitRow {
 public:
  BitRow(const PixelImageLayout& layout, const void* row)
      : bytes_(static_cast<const uint8_t*>(row)), first_(layout.bit_offset), lsb_first_(layout.modes.lsb_first) {}

  // Where pixel x lies.
  uint32_t byte_of(int x) const { return (first_ + x) / 8; }
  uint8_t mask_of(int x) const { return lsb_first_ ? 1 << (first_ + x) % 8 : 0x80 >> (first_ + x) % 8; }

  bool operator[](int x) const { return bytes_[byte_of(x)] & mask_of(x); }

  // Up to eight pixels, the leftmost in the top bit. It reads no byte that holds none of them.
  uint8_t eight_from(int x, int count) const {
    const uint32_t index = byte_of(x), shift = (first_ + x) % 8;
    uint32_t bits = byte(index) << shift;
    if (shift + count > 8) bits |= byte(index + 1) >> (8 - shift);
    return static_cast<uint8_t>(bits & (0xFF00 >> count));
  }

 private:
  uint32_t byte(uint32_t index) const { return lsb_first_ ? reversed_bits[bytes_[index]] : bytes_[index]; }

  const uint8_t* bytes_;
  uint32_t first_;
  bool lsb_first_;
};

}  // namespace zephrel
