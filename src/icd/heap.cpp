// The driver's memory, from the system's global heap.
#include "icd/heap.h"

#include <algorithm>

#include "icd/win32.h"

namespace zephrel {

// Hands out fixed, zero-filled blocks of global memory, and resizes by allocating anew, copying
// and freeing the old block.
void* heap_alloc(size_t size) { return size ? GlobalAlloc(GPTR, size) : nullptr; }

void* heap_calloc(size_t count, size_t size) {
  size_t bytes;
  return __builtin_mul_overflow(count, size, &bytes) ? nullptr : heap_alloc(bytes);
}

void* heap_realloc(void* block, size_t size) {
  void* moved = heap_alloc(size);
  if (!moved && size != 0) return nullptr;
  // GlobalSize may report more than was asked for, and a shrinking block must not overrun the new
  // one.
  if (moved && block) __builtin_memcpy(moved, block, std::min<size_t>(GlobalSize(block), size));
  heap_free(block);
  return moved;
}

void heap_free(void* block) {
  if (block) GlobalFree(block);
}

}  // namespace zephrel
