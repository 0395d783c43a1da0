// The types that hold a whole pixel in one number.
#pragma once

#include <array>
#include <cstdint>

#include "base/field.h"

namespace zephrel {

// Describes packed pixels as data: for each layout the bit fields of its components, how a
// component is rounded, and the bits that are set besides.
enum class Rounding { nearest, truncate };

// Where each component lies, in the format's order.
struct Packing {
  int count;
  // A field is its lowest bit, then its width: {5, 3} covers bits 5 to 7.
  std::array<Field, 4> fields;
  Rounding rounding;
  uint32_t always_set = 0;
};

inline constexpr Packing packing_332{3, {{{5, 3}, {2, 3}, {0, 2}}}, Rounding::nearest};
inline constexpr Packing packing_4444{4, {{{12, 4}, {8, 4}, {4, 4}, {0, 4}}}, Rounding::nearest};
inline constexpr Packing packing_5551{4, {{{11, 5}, {6, 5}, {1, 5}, {0, 1}}}, Rounding::truncate};
inline constexpr Packing packing_8888{4, {{{24, 8}, {16, 8}, {8, 8}, {0, 8}}}, Rounding::nearest};
inline constexpr Packing packing_1010102{4, {{{22, 10}, {12, 10}, {2, 10}, {0, 2}}}, Rounding::truncate};
inline constexpr Packing texel565{3, {{{11, 5}, {5, 6}, {0, 5}}}, Rounding::nearest};
// 0x8000 is bit 15, the one that no field covers.
inline constexpr Packing texel_x555{3, {{{10, 5}, {5, 5}, {0, 5}}}, Rounding::truncate, 0x8000};
// Alpha comes last in order, though it lies in the top bit.
inline constexpr Packing texel1555{4, {{{10, 5}, {5, 5}, {0, 5}, {15, 1}}}, Rounding::truncate};
inline constexpr Packing texel4444{4, {{{8, 4}, {4, 4}, {0, 4}, {12, 4}}}, Rounding::nearest};

}  // namespace zephrel
