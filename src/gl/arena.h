// The bump allocator that holds a display list's commands while it is being compiled.
#pragma once

#include <cstddef>

namespace zephrel {

struct Arena;
struct GLContext;

// Null means out of memory; no error is recorded.
Arena* arena_create(GLContext* gc);
// The block is 8-byte aligned and not cleared.
void* arena_alloc(Arena* arena, size_t size);
void arena_reset(Arena* arena);
void arena_destroy(Arena* arena);

}  // namespace zephrel
