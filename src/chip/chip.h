// The chip layer, as the rest of the driver uses it.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/vec.h"

namespace zephrel {

struct GLContext;

// Cleared while the screen saver runs, the machine sleeps or the surfaces are lost.
inline constinit std::atomic<bool> hardware_enabled{false};

// Makes the next drawing command validate.
void request_revalidate(GLContext* gc);

// Whether surfaces were made again since the last validation, and are owed a clear of colour and depth. The caller
// gives it to them, and the validation then does not.
bool take_deferred_clear(GLContext* gc);

// Whether the chip culls, which it does for filled polygons only.
void update_cull_bits(GLContext* gc, bool on);

// Drawing once for each visible rectangle, under the drawing lock: the scissor registers take a rectangle in window
// coordinates, and get their own values back afterwards.
void emit_clip_rect_scissor(GLContext* gc, const Rect& rect);
void emit_scissor(GLContext* gc);

// For bitmaps, which the viewport does not bound. It is undone in the same way.
void emit_scissor_without_viewport(GLContext* gc);

// Video memory for textures and palettes. The result is the processor's address, or 0.
uint32_t vidmem_alloc(GLContext* gc, bool second_heap, uint32_t bytes, uint32_t* handle);
void vidmem_free(GLContext* gc, bool second_heap, uint32_t handle);
// What the chip calls an address of the second heap.
uint32_t second_heap_chip_address(const GLContext* gc, uint32_t address);

// A reference to the process's DirectDraw objects. Needs driver_mutex, as creating and deleting a context have.
bool dd_acquire();
void dd_release();

}  // namespace zephrel
