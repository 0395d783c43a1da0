// The arena: a list of chunks, of which only the last is being filled.
#include "gl/arena.h"

#include <algorithm>
#include <cstdint>

#include "gl/memory.h"

namespace zephrel {

namespace {

// Hands out blocks by moving a fill mark along the current chunk, and opens another chunk when the
// rest is too small. Blocks are not freed singly: arena_reset takes them all back at once and
// keeps the first chunk for reuse, while arena_destroy frees the chunks and the arena itself. No
// block may be used after either call.
constexpr size_t min_chunk_capacity = 0x40000;
constexpr size_t block_alignment = 8;

// Its data follow it.
struct alignas(block_alignment) Chunk {
  size_t capacity;
  size_t used;
  Chunk* next;
};

Chunk* open_chunk(GLContext* gc, size_t capacity) {
  auto* chunk = static_cast<Chunk*>(gc->services.alloc(gc, sizeof(Chunk) + capacity));
  if (chunk) chunk->capacity = capacity;
  return chunk;
}

void free_chunks(GLContext* gc, Chunk*& first) {
  while (Chunk* chunk = first) {
    first = chunk->next;
    deallocate(gc, chunk);
  }
}

}  // namespace

struct Arena {
  GLContext* owner;
  Chunk* first;
  Chunk* current;
};

Arena* arena_create(GLContext* gc) {
  Arena* arena = allocate<Arena>(gc);
  if (!arena) return nullptr;
  arena->owner = gc;
  arena->first = arena->current = open_chunk(gc, min_chunk_capacity);
  if (!arena->first) deallocate(gc, arena);
  return arena;
}

void* arena_alloc(Arena* arena, size_t size) {
  if (size > SIZE_MAX - block_alignment - sizeof(Chunk)) return nullptr;
  // Adds 1 to 8 bytes, so 13 becomes 16 and 16 becomes 24. Even a size of 0 takes 8 bytes and gets
  // an address of its own. The test above keeps this sum and the chunk header from overflowing.
  size += block_alignment - size % block_alignment;

  Chunk* chunk = arena->current;
  if (chunk->capacity - chunk->used < size) {
    chunk = open_chunk(arena->owner, std::max(size, min_chunk_capacity));
    if (!chunk) return nullptr;
    arena->current->next = chunk;
    arena->current = chunk;
  }
  void* block = reinterpret_cast<uint8_t*>(chunk + 1) + chunk->used;
  chunk->used += size;
  return block;
}

void arena_reset(Arena* arena) {
  free_chunks(arena->owner, arena->first->next);
  arena->first->used = 0;
  arena->current = arena->first;
}

void arena_destroy(Arena* arena) {
  free_chunks(arena->owner, arena->first);
  deallocate(arena->owner, arena);
}

}  // namespace zephrel
