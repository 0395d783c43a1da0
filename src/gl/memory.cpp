// Aligned blocks.
#include "gl/memory.h"

#include <cstdint>

namespace zephrel {

// Allocates 32 extra bytes and skips up to 31 to reach a boundary; an overflowing size or failed
// allocation returns null.
void* alloc_aligned32(GLContext* gc, size_t size, void** raw) {
  constexpr size_t alignment = 32;
  *raw = size <= SIZE_MAX - alignment ? gc->services.alloc(gc, size + alignment) : nullptr;
  if (!*raw) return nullptr;
  const size_t padding = -reinterpret_cast<uintptr_t>(*raw) % alignment;
  return static_cast<uint8_t*>(*raw) + padding;
}

}  // namespace zephrel
