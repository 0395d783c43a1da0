// Request 116: blocks of either heap, and depth buffers.
#include "kernel/kernel.h"
#include "kernel/requests.h"

namespace zsim {
namespace {

// Decodes a heap request, carries it out and records what it made under a new handle in
// kernel->allocations. Later requests name that handle, which is checked against the kind and heap
// before use. Blocks come from one of the two heaps, depth buffers from kernel->memory.
enum Operation : uint32_t {
  free_depth_buffer = 0x01,
  free_block = 0x11,
  allocate_block = 0x12,
  query_block = 0x14,
  allocate_depth_buffer = 0x22,
  reallocate_depth_buffer = 0x23,
  lock_depth_buffer = 0x24,
};

// The third argument packs three things: bits 0 to 6 are the operation, bit 7 picks the heap, and
// the rest is the depth in bytes. Shifting by 5 instead of 8 turns that into bits: 0x222 is
// operation 0x22 with 0x200 >> 5 = 16 bits.
struct HeapRequest {
  explicit HeapRequest(const Arguments& arguments)
      : a(arguments[0]),
        b(arguments[1]),
        operation(arguments[2] & 0x7F),
        in_second_heap(arguments[2] & 0x80),
        bits((arguments[2] & ~0xFFu) >> 5),
        handle(arguments[3]) {}

  Heap* heap() const { return in_second_heap ? &kernel->memory.second_heap() : &kernel->memory.local_heap(); }

  uint32_t a, b, operation;
  bool in_second_heap;
  int bits;
  uint32_t handle;
};

constexpr uint32_t done = 0, no_room = static_cast<uint32_t>(DDERR_OUTOFVIDEOMEMORY);

uint32_t round_up(uint32_t value, uint32_t step) { return (value + step - 1) / step * step; }

uint32_t remember(const Allocation& allocation) {
  return kernel->allocations.emplace(new_handle_number(), allocation).first->first;
}

Answer make_block(const HeapRequest& request) {
  // Widened first, because 0x10000 * 0x10000 would be 0 in 32 bits.
  const uint64_t size = uint64_t{request.a} * request.b;
  if (size == 0) fault("a block of video memory without a size was asked for");
  const uint32_t offset = size != 0 && size <= UINT32_MAX ? request.heap()->allocate_bytes(size) : 0;
  if (offset == 0) return {no_room};
  return {done, request.a, request.b, remember({request.heap(), offset})};
}

// The buffer holds the window at the place that it has within its first tile of the screen, so it is larger than
// asked. The answer tells by how much.
Answer make_depth_buffer(const HeapRequest& request) {
  if (request.bits != 16 && request.bits != 32) {
    fault("a depth buffer of " + std::to_string(request.bits) + " bits was asked for");
    return {no_room};
  }
  if (request.a > linear_pitch || request.b > linear_pitch) return {no_room};
  constexpr uint32_t widest_tile = tile_row_bytes / 2;  // in pixels; the display's depth may change
  // A window can start up to 63 pixels into a tile: 642 + 63 = 705 becomes 768 at 16 bits, where a
  // tile is 64 wide.
  const uint32_t width = round_up(request.a + widest_tile - 1, tile_row_bytes / (request.bits / 8));
  const uint32_t height = round_up(request.b + tile_rows - 1, tile_rows);
  const PixelBuffer* buffer = kernel->memory.allocate_buffer(PixelBuffer::Use::depth, width, height, request.bits);
  if (!buffer) return {no_room};
  // The null heap marks the allocation as a depth buffer; release and serve_for_handle rely on it.
  return {done, width, height, remember({nullptr, buffer->offset})};
}

void release(uint32_t handle) {
  // Waiting commands may still use this memory, so they run before it is given up.
  kernel->queue.drain();
  const Allocation allocation = kernel->allocations.extract(handle).mapped();
  if (allocation.heap) return allocation.heap->free(allocation.offset);
  kernel->memory.free_buffer(allocation.offset);
}

// The operations on something that exists.
bool serve_for_handle(const HeapRequest& request, Answer& answer) {
  const bool is_block = request.operation == free_block || request.operation == query_block;
  const auto found = kernel->allocations.find(request.handle);
  // Every operation other than the two on blocks expects a null heap, so a block's handle cannot
  // pass for a depth buffer.
  if (found == kernel->allocations.end() || found->second.heap != (is_block ? request.heap() : nullptr)) {
    return reject_request("a heap request names a dead handle, or one of another heap or kind");
  }
  const uint32_t offset = found->second.offset;
  switch (request.operation) {
    // Locking also answers like a query, with the offset.
    case lock_depth_buffer: kernel->note_locked(*kernel->memory.buffer_at_offset(offset)); [[fallthrough]];
    case query_block: answer = {done, request.a, request.b, offset}; return true;
    case free_block:
    case free_depth_buffer: release(request.handle); return true;
    case reallocate_depth_buffer:
      // The client forgets the old handle also when there is no room for the new buffer.
      release(request.handle);
      answer = make_depth_buffer(request);
      return true;
    default: return reject_request("a heap request has an unknown operation");
  }
}

}  // namespace

bool serve_heap_request(const Arguments& arguments, Answer& answer) {
  const HeapRequest request(arguments);
  switch (request.operation) {
    case allocate_block: answer = make_block(request); return true;
    case allocate_depth_buffer: answer = make_depth_buffer(request); return true;
    default: return serve_for_handle(request, answer);
  }
}

void serve_refused_heap_request(const Arguments& arguments) {
  HeapRequest request(arguments);
  // The old buffer is freed but no new one is made, as the client forgets the old handle either
  // way.
  if (request.operation == reallocate_depth_buffer) request.operation = free_depth_buffer;
  Answer unheard;
  // Refused allocations, queries and locks leave everything as it was.
  if (request.operation == free_block || request.operation == free_depth_buffer) serve_for_handle(request, unheard);
}

}  // namespace zsim
