// The kinds of DrawableBuffer, and a drawable's set of them.
#pragma once

#include <array>

#include "icd/drawable.h"

namespace zephrel {

constexpr int round_up(int value, int multiple) { return (value + multiple - 1) / multiple * multiple; }

// Each makes the buffer an empty one of its kind.
void init_dd_front_buffer(DrawableBuffer* buffer, int bits);
void init_dd_offscreen_buffer(DrawableBuffer* buffer, int bits);
void init_depth_buffer(DrawableBuffer* buffer, int bits);
void init_dib_buffer(DrawableBuffer* buffer, int bits);
void init_bitmap_buffer(DrawableBuffer* buffer, int bits);
void init_sysmem_buffer(DrawableBuffer* buffer, int bits);

// What they begin with: no memory, and nothing to lock.
void init_buffer(DrawableBuffer* buffer, int bits);

bool create_drawable_buffers(WindowRecord* window);
bool create_bitmap_drawable_buffers(WindowRecord* window);
// Reads the display mode, and drops the colour buffers if they were made for another depth.
bool adopt_display_mode(WindowRecord* window);
// Takes the size of the bitmap that is selected into a memory device context as the window's.
void measure_bitmap(WindowRecord* window);

// Gives every buffer the drawable's size. Needs the SurfaceLock, and an idle chip.
bool realloc_drawable_buffers(Drawable* drawable, GLContext* gc);
void free_buffer(DrawableBuffer* buffer, Drawable* drawable, uint32_t surface);
void drawable_release_buffers(Drawable* drawable, uint32_t surface);

// Locks every buffer, or none; surfaces that were lost are made again. Needs the SurfaceLock.
bool lock_drawable_buffers(Drawable* drawable, GLContext* gc);
void unlock_drawable_buffers(Drawable* drawable);

}  // namespace zephrel
