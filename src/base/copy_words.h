// Copying a small record of whole words. Left to itself, the DLL's generic code moves one word at a time, in two
// instructions a word. The x87 loads and stores any 64-bit integer exactly, whatever its precision is set to, so it
// moves two words in two instructions on every processor.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zephrel {

template <class T>
[[gnu::always_inline]] inline void copy_words(T* to, const T* from) {
  static_assert(sizeof(T) % 4 == 0);
#ifdef _WIN32
  auto* out = reinterpret_cast<uint64_t*>(to);
  auto* in = reinterpret_cast<const uint64_t*>(from);
  // Clobbering the deepest register keeps one free for the load. A last odd word goes the same way, as an integer of
  // 32 bits, which spares a general register.
#pragma GCC unroll 16
  for (size_t i = 0; i < sizeof(T) / 8; ++i) asm("fildll %1\n\tfistpll %0" : "=m"(out[i]) : "m"(in[i]) : "st(7)");
  if constexpr (sizeof(T) % 8 != 0) {
    constexpr size_t last = sizeof(T) / 4 - 1;
    asm("fildl %1\n\tfistpl %0"
        : "=m"(reinterpret_cast<uint32_t*>(to)[last])
        : "m"(reinterpret_cast<const uint32_t*>(from)[last])
        : "st(7)");
  }
#else
  __builtin_memcpy(to, from, sizeof(T));
#endif
}

}  // namespace zephrel
