// What the compiler expects of a C library, for the DLL, which is linked without one.
#ifdef _WIN32

#include <cstddef>
#include <cstdint>

// Or the compiler would recognise these loops and turn each into a call to itself.
#pragma GCC optimize("no-tree-loop-distribute-patterns")

extern "C" {

void* memcpy(void* destination, const void* source, size_t size) {
  void* to = destination;
  size_t words = size / 4, bytes = size % 4;
  asm volatile("rep movsl" : "+D"(to), "+S"(source), "+c"(words) : : "memory");
  asm volatile("rep movsb" : "+D"(to), "+S"(source), "+c"(bytes) : : "memory");
  return destination;
}

void* memmove(void* destination, const void* source, size_t size) {
  auto* to = static_cast<uint8_t*>(destination);
  auto* from = static_cast<const uint8_t*>(source);
  if (reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(from) >= size) {
    // The memcpy above copies upwards, which the compiler may not assume of a function with that name.
    auto* volatile copy_upwards = memcpy;
    return copy_upwards(to, from, size);
  }
  while (size--) to[size] = from[size];
  return destination;
}

void* memset(void* destination, int value, size_t size) {
  void* to = destination;
  size_t words = size / 4, bytes = size % 4;
  const uint32_t pattern = static_cast<uint8_t>(value) * 0x01010101u;
  asm volatile("rep stosl" : "+D"(to), "+c"(words) : "a"(pattern) : "memory");
  asm volatile("rep stosb" : "+D"(to), "+c"(bytes) : "a"(pattern) : "memory");
  return destination;
}

int memcmp(const void* first, const void* second, size_t size) {
  auto* a = static_cast<const uint8_t*>(first);
  auto* b = static_cast<const uint8_t*>(second);
  for (size_t i = 0; i < size; ++i) {
    if (a[i] != b[i]) return a[i] - b[i];
  }
  return 0;
}

void* memchr(const void* block, int value, size_t size) {
  auto* bytes = static_cast<uint8_t*>(const_cast<void*>(block));
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] == static_cast<uint8_t>(value)) return bytes + i;
  }
  return nullptr;
}

size_t strlen(const char* text) {
  size_t length = 0;
  while (text[length]) ++length;
  return length;
}

[[noreturn]] void abort() { __builtin_trap(); }

}  // extern "C"

#endif
