// Access to application memory, which may lie at any address.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zephrel {

template <class T>
inline T load_unaligned(const void* base, size_t index = 0) {
  T value;
  __builtin_memcpy(&value, static_cast<const uint8_t*>(base) + index * sizeof(T), sizeof(T));
  return value;
}

template <class T>
inline void store_unaligned(void* base, size_t index, const T& value) {
  __builtin_memcpy(static_cast<uint8_t*>(base) + index * sizeof(T), &value, sizeof(T));
}

}  // namespace zephrel
