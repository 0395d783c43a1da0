// The two forms in which the chip keeps depth, by the word that holds one.
#pragma once

#include <cstdint>

#include "swrast/buffers.h"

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

}  // namespace zephrel
