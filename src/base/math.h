// The elementary functions that the driver uses, each in the precisions that it needs.
#pragma once

#ifdef _WIN32
#include "base/x87_math.h"
#define ZEPHREL_MATH(name, suffix) x87::name
#else
#define ZEPHREL_MATH(name, suffix) __builtin_##name##suffix
#endif

namespace zephrel::math {

constexpr float abs(float x) { return __builtin_fabsf(x); }
constexpr double abs(double x) { return __builtin_fabs(x); }

// Only the infinities and the NaNs have every bit of the exponent set.
constexpr bool is_finite(float x) { return (__builtin_bit_cast(unsigned, x) & 0x7F800000) != 0x7F800000; }

inline float sqrt(float x) { return ZEPHREL_MATH(sqrt, f)(x); }
inline double sqrt(double x) { return ZEPHREL_MATH(sqrt, )(x); }

inline float sin(float x) { return ZEPHREL_MATH(sin, f)(x); }
inline float cos(float x) { return ZEPHREL_MATH(cos, f)(x); }
inline float exp(float x) { return ZEPHREL_MATH(exp, f)(x); }

inline double floor(double x) { return ZEPHREL_MATH(floor, )(x); }
inline double pow(double x, double y) { return ZEPHREL_MATH(pow, )(x, y); }

}  // namespace zephrel::math

#undef ZEPHREL_MATH
