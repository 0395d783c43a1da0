// The two forms in which the chip keeps depth, by the word that holds one.
#pragma once

#include <cstdint>

#include "swrast/buffers.h"
#include "swrast/compare.h"

namespace zephrel {

template <class Word>
struct DepthFormat;

// A whole number of 65535ths, truncated.
template <>
struct DepthFormat<uint16_t> {
  static constexpr uint32_t full_scale = 0xFFFF0000, shift = 16, mask = 0xFFFF;
};

// The top 24 bits of a single-precision number.
template <>
struct DepthFormat<uint32_t> {
  static constexpr uint32_t full_scale = 0x3F800000, shift = 8, mask = 0xFFFFFF;
};

inline bool holds_floats(const DepthBufferObject& depth) { return depth.mask == DepthFormat<uint32_t>::mask; }

// The top byte of a 32-bit word belongs to the chip and survives every write.
template <class Word, GLenum Func, bool Write>
bool depth_test(uint32_t value, void* stored) {
  constexpr uint32_t mask = DepthFormat<Word>::mask;
  Word& word = *static_cast<Word*>(stored);
  if (!compare(Func, value, word & mask)) return false;
  if (Write) word = static_cast<Word>((word & ~mask) | value);
  return true;
}

// The tables of depth tests have a row for each kind of word, with writes and without, and a column for each function.
inline constexpr int depth_test_rows = 4;
int depth_test_row(const GLContext* gc);

}  // namespace zephrel
