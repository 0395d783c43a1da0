// Typed allocation through a context's allocator. Every block comes zero-filled; null means out of memory.
#pragma once

#include <cstddef>

#include "gl/context.h"

namespace zephrel {

template <class T>
T* allocate(GLContext* gc, size_t count = 1) {
  static_assert(alignof(T) <= 8, "use alloc_aligned32");
  return static_cast<T*>(gc->services.calloc(gc, count, sizeof(T)));
}

// Frees a block, if there is one, and forgets it.
template <class T>
void deallocate(GLContext* gc, T*& block) {
  gc->services.free(gc, block);
  block = nullptr;
}

// A 32-byte aligned block; `raw` receives what must be freed.
void* alloc_aligned32(GLContext* gc, size_t size, void** raw);

// A block that lives until the end of the scope.
template <class T>
class TemporaryArray {
 public:
  TemporaryArray(GLContext* gc, size_t count) : gc_(gc), block_(allocate<T>(gc, count)) {}
  ~TemporaryArray() { deallocate(gc_, block_); }
  TemporaryArray(const TemporaryArray&) = delete;
  TemporaryArray& operator=(const TemporaryArray&) = delete;

  explicit operator bool() const { return block_ != nullptr; }
  T* get() const { return block_; }

 private:
  GLContext* gc_;
  T* block_;
};

}  // namespace zephrel
