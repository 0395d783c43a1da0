// The driver's memory. Every block comes zero-filled; a size of 0 gives null.
#pragma once

#include <cstddef>

namespace zephrel {

void* heap_alloc(size_t size);
void* heap_calloc(size_t count, size_t size);
// A size of 0 frees the block. When there is no memory the old block stays.
void* heap_realloc(void* block, size_t size);
void heap_free(void* block);

template <class T>
T* heap_new(size_t count = 1) {
  return static_cast<T*>(heap_calloc(count, sizeof(T)));
}

template <class T>
void heap_delete(T*& block) {
  heap_free(block);
  block = nullptr;
}

}  // namespace zephrel
