// Two 32-bit lanes: an MMX register under 3DNow! in the DLL, and plain arithmetic in the native build, whose
// processors no longer have those instructions.
//
// The registers are the x87's, so between the first operation and femms() or emms() a routine must not touch a float.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "base/calls.h"
#include "base/math.h"
#include "base/rounding.h"
#include "base/unaligned.h"

#ifdef _WIN32
// The inlined operations below carry the same target, so a routine that uses them must carry it
// too. noinline keeps its instructions out of callers that may run on a processor without them.
#define PAIR_ROUTINE [[gnu::target("3dnow"), gnu::noinline]]
#define PAIR_INLINE [[gnu::target("3dnow"), gnu::always_inline]] inline
#define PAIR_LAMBDA __attribute__((target("3dnow"), always_inline))
#else
#define PAIR_ROUTINE
#define PAIR_INLINE inline
#define PAIR_LAMBDA INLINE_LAMBDA
#endif

namespace zephrel::pair {

#ifdef _WIN32

using Pair = int32_t __attribute__((vector_size(8)));

// Naming every MMX register as overwritten stops the compiler from keeping a Pair in one across
// the instruction, and "memory" makes pending stores land before it.
#define MMX_STATE "mm0", "mm1", "mm2", "mm3", "mm4", "mm5", "mm6", "mm7", "memory"
// Either instruction marks the registers empty for the x87. femms may also leave their contents
// undefined, so no Pair outlives it.
PAIR_INLINE void femms() { asm volatile("femms" : : : MMX_STATE); }
PAIR_INLINE void emms() { asm volatile("emms" : : : MMX_STATE); }
#undef MMX_STATE

// movq takes any address. The cast to an array of two words tells the compiler that exactly eight
// bytes are read, so that earlier stores to them are not put off.
PAIR_INLINE Pair load(const void* two_words) {
  Pair p;
  asm("movq %1, %0" : "=y"(p) : "m"(*static_cast<const uint32_t(*)[2]>(two_words)));
  return p;
}

// The high lane is 0.
PAIR_INLINE Pair load_low(const void* word) {
  Pair p;
  asm("movd %1, %0" : "=y"(p) : "m"(*static_cast<const uint32_t*>(word)));
  return p;
}

PAIR_INLINE void store(void* two_words, Pair p) {
  asm("movq %1, %0" : "=m"(*static_cast<uint32_t(*)[2]>(two_words)) : "y"(p));
}

PAIR_INLINE void store_low(void* word, Pair p) { asm("movd %1, %0" : "=m"(*static_cast<uint32_t*>(word)) : "y"(p)); }

// Being volatile, it keeps its place before a femms() that follows. Moved past it, the movd would
// touch an MMX register and claim the x87's registers again.
PAIR_INLINE uint32_t low_word(Pair p) {
  uint32_t word;
  asm volatile("movd %1, %0" : "=r"(word) : "y"(p));
  return word;
}

// The first operand is also the destination, so a is taken by value and returned. pfrcp, pfrsqrt
// and pf2id read only b, which is why callers pass the same value twice.
#define PAIR_OPERATION(name, instruction)           \
  PAIR_INLINE Pair name(Pair a, Pair b) {           \
    asm(instruction " %1, %0" : "+y"(a) : "ym"(b)); \
    return a;                                       \
  }
PAIR_OPERATION(add, "pfadd")
PAIR_OPERATION(subtract, "pfsub")
PAIR_OPERATION(multiply, "pfmul")
PAIR_OPERATION(lane_sums, "pfacc")
PAIR_OPERATION(minimum, "pfmin")
PAIR_OPERATION(maximum, "pfmax")
PAIR_OPERATION(greater_equal, "pfcmpge")
PAIR_OPERATION(bit_and, "pand")
PAIR_OPERATION(bit_or, "por")
PAIR_OPERATION(and_not, "pandn")
PAIR_OPERATION(add_words, "paddd")
PAIR_OPERATION(lows, "punpckldq")
PAIR_OPERATION(highs, "punpckhdq")
PAIR_OPERATION(pack_words, "packssdw")
PAIR_OPERATION(pack_bytes, "packuswb")
PAIR_OPERATION(estimate_reciprocal, "pfrcp")
PAIR_OPERATION(estimate_reciprocal_root, "pfrsqrt")
PAIR_OPERATION(refine_reciprocal, "pfrcpit1")
PAIR_OPERATION(refine_reciprocal_root, "pfrsqit1")
PAIR_OPERATION(finish_refining, "pfrcpit2")
PAIR_OPERATION(truncate, "pf2id")
#undef PAIR_OPERATION

// The same with the second operand straight from memory, which saves the load.
#define PAIR_OPERATION(name, instruction)                                                      \
  PAIR_INLINE Pair name(Pair a, const void* two_words) {                                       \
    asm(instruction " %1, %0" : "+y"(a) : "m"(*static_cast<const uint32_t(*)[2]>(two_words))); \
    return a;                                                                                  \
  }
PAIR_OPERATION(add, "pfadd")
PAIR_OPERATION(add_words, "paddd")
PAIR_OPERATION(multiply, "pfmul")
PAIR_OPERATION(bit_and, "pand")
PAIR_OPERATION(and_not, "pandn")
PAIR_OPERATION(lows, "punpckldq")
#undef PAIR_OPERATION

// The low lane of a, and the word as the high lane.
PAIR_INLINE Pair low_and_word(Pair a, const void* word) {
  // Only four bytes are read at word, so it may be the last one of an array.
  asm("punpckldq %1, %0" : "+y"(a) : "m"(*static_cast<const uint32_t*>(word)));
  return a;
}

// pfrcp reads the low lane and writes its estimate to both, but the refining steps work on each
// lane of x. Both lanes must therefore hold the same value for both results to be good.
PAIR_INLINE Pair reciprocal(Pair x) {
  Pair estimate;
  // Written out to make the estimate a pure output. estimate_reciprocal would first need a
  // register filled with a value that pfrcp ignores.
  asm("pfrcp %1, %0" : "=y"(estimate) : "y"(x));
  return finish_refining(refine_reciprocal(x, estimate), estimate);
}

// Of each lane: the estimate is of the low lane only.
PAIR_INLINE Pair reciprocals(Pair x) {
  Pair estimate, high_estimate;
  asm("pfrcp %1, %0" : "=y"(estimate) : "y"(x));
  // The high lane is moved down to where pfrcp looks. For x = (2, 4) the estimates are near (0.5,
  // 0.5) and (0.25, 0.25), and lows() joins them as (0.5, 0.25), each lane beside its own x for
  // the refining.
  asm("pfrcp %1, %0" : "=y"(high_estimate) : "y"(highs(x, x)));
  estimate = lows(estimate, high_estimate);
  return finish_refining(refine_reciprocal(x, estimate), estimate);
}

PAIR_INLINE Pair reciprocal_root(Pair x) {
  const Pair estimate = estimate_reciprocal_root(x, x);
  // The root's first step takes the square of the estimate and then x: for x = 4, an estimate near
  // 0.5 gives a square near 0.25, whose product with x is near 1. The last step is the same as for
  // a reciprocal and takes the unsquared estimate.
  return finish_refining(refine_reciprocal_root(multiply(estimate, estimate), x), estimate);
}

// The two packs do the clamping, first to signed 16 bits and then to 0..255. Lanes (300.7, -2) and
// (12.9, 255) become 300, -2, 12, 255 and then the word 0xFF0C00FF.
PAIR_INLINE uint32_t truncate_to_bytes(Pair first, Pair second) {
  const Pair words = pack_words(truncate(first, first), truncate(second, second));
  return low_word(pack_bytes(words, words));
}

#else

// Lanes are kept as raw bits, since the same Pair serves as floats, integers or masks. low comes
// first to match the order in memory.
struct Pair {
  uint32_t low, high;
};

inline void femms() {}
inline void emms() {}

inline Pair load(const void* two_words) { return load_unaligned<Pair>(two_words); }
inline Pair load_low(const void* word) { return {load_unaligned<uint32_t>(word), 0}; }
inline void store(void* two_words, Pair p) { store_unaligned(two_words, 0, p); }
inline void store_low(void* word, Pair p) { store_unaligned(word, 0, p.low); }
inline uint32_t low_word(Pair p) { return p.low; }

// Reinterprets the bits without converting: 0x3F800000 reads as 1.0.
inline float low(Pair p) { return std::bit_cast<float>(p.low); }
inline float high(Pair p) { return std::bit_cast<float>(p.high); }
inline Pair floats(float low, float high) { return {std::bit_cast<uint32_t>(low), std::bit_cast<uint32_t>(high)}; }

inline Pair add(Pair a, Pair b) { return floats(low(a) + low(b), high(a) + high(b)); }
inline Pair subtract(Pair a, Pair b) { return floats(low(a) - low(b), high(a) - high(b)); }
inline Pair multiply(Pair a, Pair b) { return floats(low(a) * low(b), high(a) * high(b)); }
// Adds within each operand, not across them: (1, 2) and (3, 4) give (3, 7).
inline Pair lane_sums(Pair a, Pair b) { return floats(low(a) + high(a), low(b) + high(b)); }
inline Pair minimum(Pair a, Pair b) { return floats(std::min(low(a), low(b)), std::min(high(a), high(b))); }
inline Pair maximum(Pair a, Pair b) { return floats(std::max(low(a), low(b)), std::max(high(a), high(b))); }
// A lane that passes becomes all ones, a mask for bit_and and and_not to select with: (2, 1)
// against (1, 1.5) gives (0xFFFFFFFF, 0).
inline Pair greater_equal(Pair a, Pair b) { return {low(a) >= low(b) ? ~0u : 0, high(a) >= high(b) ? ~0u : 0}; }
inline Pair bit_and(Pair a, Pair b) { return {a.low & b.low, a.high & b.high}; }
inline Pair bit_or(Pair a, Pair b) { return {a.low | b.low, a.high | b.high}; }
// The first operand is the one inverted, so the mask goes first.
inline Pair and_not(Pair a, Pair b) { return {~a.low & b.low, ~a.high & b.high}; }
// Unsigned, so that a sum wraps as paddd does and signed words add correctly too.
inline Pair add_words(Pair a, Pair b) { return {a.low + b.low, a.high + b.high}; }
inline Pair lows(Pair a, Pair b) { return {a.low, b.low}; }
inline Pair highs(Pair a, Pair b) { return {a.high, b.high}; }

inline Pair add(Pair a, const void* b) { return add(a, load(b)); }
inline Pair add_words(Pair a, const void* b) { return add_words(a, load(b)); }
inline Pair multiply(Pair a, const void* b) { return multiply(a, load(b)); }
inline Pair bit_and(Pair a, const void* b) { return bit_and(a, load(b)); }
inline Pair and_not(Pair a, const void* b) { return and_not(a, load(b)); }
inline Pair lows(Pair a, const void* b) { return lows(a, load(b)); }
inline Pair low_and_word(Pair a, const void* word) { return lows(a, load_low(word)); }
// Both lanes of the argument hold the same value.
inline Pair reciprocal(Pair x) { return floats(1 / low(x), 1 / low(x)); }
inline Pair reciprocals(Pair x) { return floats(1 / low(x), 1 / high(x)); }
// Only the low lane counts: reciprocal() reads no other, so the 0 is never divided by.
inline Pair reciprocal_root(Pair x) { return reciprocal(floats(math::sqrt(low(x)), 0)); }

// Four lanes into four bytes, saturating; the first pair's low lane becomes the low byte.
inline uint32_t truncate_to_bytes(Pair first, Pair second) {
  // The cap keeps a lane out of its neighbour's bits when shifted: 300.7 becomes 300, then 255.
  auto byte = [](float lane) { return std::min(truncate_to_uint(lane), 255u); };
  return byte(low(first)) | byte(high(first)) << 8 | byte(low(second)) << 16 | byte(high(second)) << 24;
}

#endif

}  // namespace zephrel::pair
