// Conversions between floats and integers. All of them are defined for every input, NaN included.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "base/math.h"

namespace zephrel {

// 1.5 x 2^23: a float of this size has its integer part in the low mantissa bits.
inline constexpr float rounding_bias = 12582912.0f;

// Nearest, ties to even. Exact below 2^22 in magnitude; beyond that the result is meaningless but in that range.
constexpr int32_t round_nearest(float value) {
  constexpr uint32_t mantissa = 0x7FFFFF;
  constexpr int32_t half_range = 0x400000;
  return static_cast<int32_t>(std::bit_cast<uint32_t>(value + rounding_bias) & mantissa) - half_range;
}

// Toward zero; saturates, and NaN gives 0.
template <class Real>
constexpr int32_t truncate_to_int(Real value) {
  constexpr Real limit = 2147483648.0;
  if (math::abs(value) < limit) return static_cast<int32_t>(value);
  return value > 0 ? INT32_MAX : value < 0 ? INT32_MIN : 0;
}

template <class Real>
constexpr uint32_t truncate_to_uint(Real value) {
  if (!(value > 0)) return 0;
  return value < Real{4294967296.0} ? static_cast<uint32_t>(value) : UINT32_MAX;
}

template <class Real>
constexpr int32_t floor_to_int(Real value) {
  const int32_t whole = truncate_to_int(value);
  return value < static_cast<Real>(whole) && whole != INT32_MIN ? whole - 1 : whole;
}

// Nearest, halves away from zero.
constexpr int32_t round_away(double value) { return truncate_to_int(value < 0 ? value - 0.5 : value + 0.5); }

// NaN gives `low`.
template <class Real>
constexpr Real clamp_to(Real value, Real low, Real high) {
  return value > low ? (value < high ? value : high) : low;
}

template <class Real>
constexpr Real clamp01(Real value) {
  return clamp_to<Real>(value, 0, 1);
}

inline constexpr std::array<float, 256> ubyte_to_float = [] {
  std::array<float, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = static_cast<float>(i) * (1.0f / 255.0f);
  return table;
}();

// A colour, normal or pixel component as a float: an integer type's range becomes [0, 1] or [-1, 1].
constexpr float to_unit(int8_t c) { return static_cast<float>(c) * (1.0f / 127.0f); }
constexpr float to_unit(uint8_t c) { return ubyte_to_float[c]; }
constexpr float to_unit(int16_t c) { return static_cast<float>(c) * (1.0f / 32767.0f); }
constexpr float to_unit(uint16_t c) { return static_cast<float>(c) * (1.0f / 65535.0f); }
constexpr float to_unit(int32_t c) { return static_cast<float>(c) * 0x1p-31f; }
constexpr float to_unit(uint32_t c) { return static_cast<float>(c) * std::bit_cast<float>(0x2F800005u); }
constexpr float to_unit(float c) { return c; }
constexpr float to_unit(double c) { return static_cast<float>(c); }

// What depth 1.0 becomes in a hit record.
inline constexpr float uint_scale = 4294964992.0f;

}  // namespace zephrel
