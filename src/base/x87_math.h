// Elementary functions in the instructions of the plain x87. The compiler's own would bring a C library and
// Pentium Pro instructions into the DLL. Use them through base/math.h.
#pragma once

namespace zephrel::x87 {

using Real = long double;

inline Real sqrt(Real x) {
  asm("fsqrt" : "+t"(x));
  return x;
}

// FSIN and FCOS refuse an angle of 2^63 or more. Such a one has no phase left; an infinite one gives NaN.
inline Real accepted_angle(Real x) { return __builtin_fabsl(x) < 0x1p63L ? x : x - x; }

inline Real sin(Real x) {
  x = accepted_angle(x);
  asm("fsin" : "+t"(x));
  return x;
}

inline Real cos(Real x) {
  x = accepted_angle(x);
  asm("fcos" : "+t"(x));
  return x;
}

// One of the two integers beside x; the rounding mode says which.
inline Real adjacent_integer(Real x) {
  asm("frndint" : "+t"(x));
  return x;
}

inline Real floor(Real x) {
  const Real whole = adjacent_integer(x);
  return whole > x ? whole - 1 : whole;
}

inline Real log2(Real x) {
  Real result;
  asm("fyl2x" : "=t"(result) : "0"(x), "u"(Real{1}) : "st(1)");
  return result;
}

inline Real exp2(Real x) {
  if (__builtin_isinf(x)) return x > 0 ? x : 0;
  const Real whole = adjacent_integer(x);
  Real power = x - whole;
  asm("f2xm1" : "+t"(power));
  power += 1;
  asm("fscale" : "+t"(power) : "u"(whole));
  return power;
}

inline Real exp(Real x) {
  constexpr Real log2_e = 1.442695040888963407359924681001892137L;
  return exp2(x * log2_e);
}

inline Real pow(Real x, Real y) {
  if (y == 0 || x == 1) return 1;
  if (x < 0 && floor(y) == y) return floor(y / 2) == y / 2 ? pow(-x, y) : -pow(-x, y);
  return exp2(y * log2(x));
}

}  // namespace zephrel::x87
