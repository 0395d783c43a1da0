// What a routine needs to use SSE in a driver that must also run without it. Only the Pentium III's instructions.
#pragma once

#include <xmmintrin.h>

#include <cstdint>

#include "base/calls.h"

#ifdef _WIN32
// Windows aligns the stack to four bytes, which is too little for a spilled vector.
#define SSE_ROUTINE [[gnu::target("sse"), gnu::force_align_arg_pointer]]
#define SSE_INLINE [[gnu::target("sse"), gnu::always_inline]] inline
#define SSE_LAMBDA __attribute__((target("sse"), always_inline))
#else
#define SSE_ROUTINE
#define SSE_INLINE [[gnu::always_inline]] inline
#define SSE_LAMBDA INLINE_LAMBDA
#endif

// The hot loops, unrolled as far as the registers allow: the 32-bit build has six for its pointers and counts.
#ifdef _WIN32
#define SSE_UNROLLED _Pragma("GCC unroll 2")
#else
#define SSE_UNROLLED _Pragma("GCC unroll 4")
#endif

namespace zephrel {

// While it lives, SSE rounds toward zero and traps nothing. The application gets its own modes and flags back.
class SseControlScope {
 public:
  SSE_INLINE SseControlScope() {
    asm volatile("stmxcsr %0" : "=m"(saved_));
    set_sse_control(masked_toward_zero);
  }
  SSE_INLINE ~SseControlScope() { set_sse_control(saved_); }
  SseControlScope(const SseControlScope&) = delete;
  SseControlScope& operator=(const SseControlScope&) = delete;

 private:
  static constexpr uint32_t masked_toward_zero = 0x7F80;
  SSE_INLINE static void set_sse_control(uint32_t word) { asm volatile("ldmxcsr %0" : : "m"(word) : "memory"); }

  uint32_t saved_;
};

}  // namespace zephrel
