// The word of the thread environment block that the system reserves for the installable driver.
#pragma once

#ifndef _WIN32
extern "C" __thread void* system_gl_driver_word;
#endif

namespace zephrel {

#ifdef _WIN32

inline constexpr unsigned thread_word_offset = 0xBF0;

inline void* read_thread_word() {
  void* word;
  asm volatile("movl %%fs:%c1, %0" : "=r"(word) : "i"(thread_word_offset));
  return word;
}

inline void write_thread_word(void* word) {
  asm volatile("movl %0, %%fs:%c1" : : "r"(word), "i"(thread_word_offset) : "memory");
}

#else

inline void* read_thread_word() { return system_gl_driver_word; }
inline void write_thread_word(void* word) { system_gl_driver_word = word; }

#endif

}  // namespace zephrel
