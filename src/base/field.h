// A run of bits in a 32-bit register or packet word.
#pragma once

#include <cstdint>

namespace zephrel {

struct Field {
  uint32_t first;
  uint32_t width;

  constexpr uint32_t max() const { return width == 32 ? ~0u : (1u << width) - 1; }
  constexpr uint32_t mask() const { return max() << first; }

  // The value in its place; bits that do not fit are dropped.
  constexpr uint32_t operator()(uint32_t value) const { return (value & max()) << first; }
  constexpr uint32_t get(uint32_t word) const { return (word >> first) & max(); }
  constexpr void set(uint32_t& word, uint32_t value) const { word = (word & ~mask()) | (*this)(value); }
};

}  // namespace zephrel
