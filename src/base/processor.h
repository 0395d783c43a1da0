// Asking the processor what it is, and setting its arithmetic for a while.
#pragma once

#include <cstdint>

#ifndef _WIN32
#include <xmmintrin.h>

extern "C" bool system_cpuid(unsigned leaf, unsigned registers[4]);
#endif

namespace zephrel {

struct CpuidRegisters {
  uint32_t eax, ebx, ecx, edx;
};

#ifdef _WIN32

// The instruction exists where bit 21 of the flags can be changed.
inline bool has_cpuid() {
  constexpr uint32_t id_flag = 1u << 21;
  uint32_t before, after;
  asm volatile("pushfl; popl %0; movl %0, %1; xorl %2, %1; pushl %1; popfl; pushfl; popl %1; pushl %0; popfl"
               : "=&r"(before), "=&r"(after)
               : "i"(id_flag)
               : "cc");
  return ((before ^ after) & id_flag) != 0;
}

// False on a processor without the instruction.
inline bool cpuid(uint32_t leaf, CpuidRegisters& out) {
  if (!has_cpuid()) return false;
  asm volatile("cpuid" : "=a"(out.eax), "=b"(out.ebx), "=c"(out.ecx), "=d"(out.edx) : "a"(leaf), "c"(0));
  return true;
}

// While it lives, the x87 rounds every result to 24 bits, which also makes it divide faster.
class SinglePrecisionScope {
 public:
  SinglePrecisionScope() {
    asm volatile("fnstcw %0" : "=m"(saved_));
    single_ = saved_ & ~precision_bits;
    truncating_ = single_ | rounding_bits;
    load(single_);
  }
  ~SinglePrecisionScope() { load(saved_); }
  SinglePrecisionScope(const SinglePrecisionScope&) = delete;
  SinglePrecisionScope& operator=(const SinglePrecisionScope&) = delete;

  // Toward zero. NaN, and what lies beyond the range, give INT32_MIN: the processor's own answer. The control words
  // are ready, so it costs no more than a conversion under SSE.
  int32_t truncate(float x) const {
    int32_t whole;
    asm("fldcw %2\n\tfistpl %0\n\tfldcw %3" : "=m"(whole) : "t"(x), "m"(truncating_), "m"(single_) : "st");
    return whole;
  }

 private:
  static constexpr uint16_t precision_bits = 0x300, rounding_bits = 0xC00;
  static void load(uint16_t control_word) { asm volatile("fldcw %0" : : "m"(control_word) : "memory"); }

  uint16_t saved_, single_, truncating_;
};

#else

inline bool cpuid(uint32_t leaf, CpuidRegisters& out) {
  unsigned registers[4];
  if (!system_cpuid(leaf, registers)) return false;
  out = {registers[0], registers[1], registers[2], registers[3]};
  return true;
}

// Here floats are computed as floats anyway.
class [[maybe_unused]] SinglePrecisionScope {
 public:
  int32_t truncate(float x) const { return _mm_cvtt_ss2si(_mm_set_ss(x)); }
};

#endif

}  // namespace zephrel
