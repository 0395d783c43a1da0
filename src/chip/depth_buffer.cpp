// A window's depth buffer, in memory from the kernel driver's heap.
#include "chip/chip.h"
#include "chip/command_buffer.h"
#include "chip/kernel.h"
#include "chip/tiles.h"
#include "icd/buffers.h"
#include "icd/window_record.h"

namespace zephrel {

namespace {

// Supplies the allocate, lock, clear and free procedures of a depth buffer whose memory is known
// by a heap handle. init_depth_buffer installs them in the DrawableBuffer. Allocation records the
// handle and the size granted, locking asks the heap where the memory lies now, and clearing
// writes a fill blit to the current context's command buffer at that place. So a buffer must be
// allocated, then locked, before it is cleared; a handle of 0 means that there is no memory.
bool is_full_screen(const Drawable* drawable) { return drawable->window->flags.has(DriverFlag::full_screen); }

// The kernel driver adds what the window's place inside a tile needs, and answers the size that it gave.
bool request_memory(DrawableBuffer* buffer, Drawable* drawable, GLContext* gc, HeapOperation operation) {
  constexpr int bits_shift = 5;
  const HeapAnswer answer = escape_vidmem_heap(gc, {.operation = operation,
                                                    .modifiers = uint32_t(buffer->bits_per_element) << bits_shift,
                                                    .width = uint32_t(drawable->width),
                                                    .height = uint32_t(drawable->height),
                                                    .handle = std::exchange(buffer->heap_handle, 0),
                                                    .full_screen = is_full_screen(drawable)});
  // The request has already taken the old handle out of the buffer, so after a failure it is 0 and
  // cannot be used or freed again.
  if (answer.status != HeapAnswer::done || !answer.value) return false;
  buffer->heap_handle = answer.value;
  // Kept apart from the size granted, which may be larger; depth_buffer_alloc compares this one to
  // see whether the window's size has changed.
  buffer->asked_for = {0, 0, drawable->width, drawable->height};
  buffer->width = static_cast<int>(answer.width);
  buffer->height = static_cast<int>(answer.height);
  buffer->tile_columns = round_up(buffer->width * buffer->element_size, tile_row_bytes) / tile_row_bytes;
  return buffer->in_video_memory = true;
}

bool depth_buffer_alloc(DrawableBuffer* buffer, Drawable* drawable, GLContext* gc) {
  // Memory asked for at this size is kept as it is. A refused reallocation falls through to a
  // fresh allocation, and if that fails too, the accumulation buffer is given up for one last try.
  if (buffer->heap_handle && (buffer->asked_for == Rect{0, 0, drawable->width, drawable->height} ||
                              request_memory(buffer, drawable, gc, HeapOperation::reallocate_buffer)))
    return true;
  if (request_memory(buffer, drawable, gc, HeapOperation::allocate_buffer)) return true;
  if (!drawable->accum.exists()) return false;
  free_buffer(&drawable->accum, drawable, 0);
  return request_memory(buffer, drawable, gc, HeapOperation::allocate_buffer);
}

LockResult depth_buffer_lock(DrawableBuffer* buffer, Drawable*, GLContext* gc) {
  const HeapRequest query{.operation = HeapOperation::query_buffer, .handle = buffer->heap_handle};
  HeapAnswer answer;
  while ((answer = escape_vidmem_heap(gc, query)).status != HeapAnswer::done) {
    // Any status other than done or refused is asked again, after giving up the rest of the time
    // slice.
    if (answer.status == HeapAnswer::refused) return LockResult::failed;
    Sleep(0);
  }
  // Read anew at each lock, while the processor's base is the start of the depth aperture wherever
  // the buffer lies.
  buffer->chip_offset = answer.value;
  buffer->base = from_word<uint8_t>(gc->device.shared_block.depth_aperture);
  buffer->pitch = aperture_pitch;
  return LockResult::locked;
}

void emit_fill_blit(GLContext* gc, const DrawableBuffer& buffer, uint32_t value, const Rect& rect) {
  constexpr uint32_t fill_blit = 0x4BCC8C00, format_16_bits = 0x1200, format_32_bits = 0x1300;
  // Packs two 16-bit halves: pair(3, 5) is 0x50003. The low value must be neither negative nor
  // above 65535, or it would spill into the high half.
  const auto pair = [](uint32_t low, uint32_t high) { return low | high << 16; };
  const uint32_t format = (buffer.element_size == 2 ? format_16_bits : format_32_bits) | buffer.bits_per_element;
  const uint32_t packet[] = {fill_blit, buffer.chip_offset,     pair(buffer.width, format),
                             value,     pair(rect.x0, rect.y0), pair(rect.width(), rect.height())};
  cmd_buffer_write(gc, packet);
}

void emit_write_mask(GLContext* gc, uint32_t mask) {
  const uint32_t packet[] = {register_write_header(BlitWriteMask::number, 1), mask};
  cmd_buffer_write(gc, packet);
}

bool depth_buffer_clear(DrawableBuffer* buffer, Drawable* drawable, uint32_t value, const Rect& rect) {
  GLContext* gc = current_context();
  // All of the buffer, so that the window stays clear if it moves within its tile.
  const DepthBufferObject& view = gc->buffers.depth;
  // Other rectangles are cut to the accessible part and moved into the buffer: at origin (3, 5),
  // {10, 10, 20, 20} becomes {13, 15, 23, 25}.
  const Rect area = rect == Rect{0, 0, drawable->width, drawable->height}
                        ? Rect{0, 0, buffer->width, buffer->height}
                        : intersect(rect, view.accessible).moved(view.x_origin, view.y_origin);
  if (area.empty()) return true;

  // The drawable's clear_value serves as the write mask here; the value to fill with is the
  // parameter.
  const uint32_t mask = load_shared(drawable->clear_value);
  constexpr size_t masked_fill_words = 10;
  // Two words of mask, six of blit and two to restore the mask. Reserving them together keeps a
  // submission from falling between them, so they are sent or dropped as one.
  cmd_buffer_reserve(gc, masked_fill_words);
  if (mask != BlitWriteMask::all) emit_write_mask(gc, mask);
  emit_fill_blit(gc, *buffer, value, area);
  if (mask != BlitWriteMask::all) emit_write_mask(gc, BlitWriteMask::all);
  return true;
}

void depth_buffer_free(DrawableBuffer* buffer, Drawable* drawable, uint32_t surface) {
  if (!buffer->heap_handle) return;
  // Passes no context, so a buffer can be freed without one.
  escape_vidmem_heap(nullptr, {.operation = HeapOperation::free_buffer,
                               .handle = std::exchange(buffer->heap_handle, 0),
                               .surface = surface,
                               .full_screen = is_full_screen(drawable)});
}

}  // namespace

void init_depth_buffer(DrawableBuffer* buffer, int bits) {
  init_buffer(buffer, bits);
  buffer->allocate = depth_buffer_alloc;
  buffer->lock = depth_buffer_lock;
  buffer->clear = depth_buffer_clear;
  buffer->free = depth_buffer_free;
  buffer->reinit = init_depth_buffer;
}

}  // namespace zephrel
