// The elementary functions that the driver uses, for float and double.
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

inline float sqrt(float x) { return ZEPHREL_MATH(sqrt, f)(x); }
inline double sqrt(double x) { return ZEPHREL_MATH(sqrt, )(x); }

inline float sin(float x) { return ZEPHREL_MATH(sin, f)(x); }
inline double sin(double x) { return ZEPHREL_MATH(sin, )(x); }

inline float cos(float x) { return ZEPHREL_MATH(cos, f)(x); }
inline double cos(double x) { return ZEPHREL_MATH(cos, )(x); }

inline float exp(float x) { return ZEPHREL_MATH(exp, f)(x); }
inline double exp(double x) { return ZEPHREL_MATH(exp, )(x); }

inline float log2(float x) { return ZEPHREL_MATH(log2, f)(x); }
inline double log2(double x) { return ZEPHREL_MATH(log2, )(x); }

inline float floor(float x) { return ZEPHREL_MATH(floor, f)(x); }
inline double floor(double x) { return ZEPHREL_MATH(floor, )(x); }

inline float ceil(float x) { return ZEPHREL_MATH(ceil, f)(x); }
inline double ceil(double x) { return ZEPHREL_MATH(ceil, )(x); }

inline float pow(float x, float y) { return ZEPHREL_MATH(pow, f)(x, y); }
inline double pow(double x, double y) { return ZEPHREL_MATH(pow, )(x, y); }

}  // namespace zephrel::math

#undef ZEPHREL_MATH
