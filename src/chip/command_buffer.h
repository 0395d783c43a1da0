// Writing the chip's commands and handing them to the kernel driver.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "gl/context.h"

namespace zephrel {

// Always leaves the buffer empty: what the kernel driver refuses is dropped.
void cmd_buffer_submit(GLContext* gc);

// Where to write so many words, which must be fewer than the buffer holds. Needs the drawing lock.
inline uint32_t* cmd_buffer_reserve(GLContext* gc, size_t words) {
  CommandBuffer& commands = gc->device.commands;
  if (words >= static_cast<size_t>(commands.end - commands.write)) [[unlikely]]
    cmd_buffer_submit(gc);
  return commands.write;
}

inline void cmd_buffer_advance(GLContext* gc, size_t words) { gc->device.commands.write += words; }

inline void cmd_buffer_write(GLContext* gc, std::span<const uint32_t> words) {
  std::ranges::copy(words, cmd_buffer_reserve(gc, words.size()));
  cmd_buffer_advance(gc, words.size());
}

// The flush and wait-for-idle procedures. Neither needs a lock, and neither asks the kernel driver in vain.
void hw_flush(GLContext* gc);
void escape_wait_idle(GLContext* gc);
// The chip has been given work by another road than our command buffers.
void note_chip_work();

// Whether a command buffer of any context was dropped with blits in it since the last take_lost_blits: then video
// memory may lack what they carried.
bool some_blits_lost();
bool take_lost_blits();

// The last word on the chip's pipeline before others take the display.
void device_wait_idle(GLContext* gc);

// A context that is alone keeps its commands when it gives up the lock page. They rely on the registers as they are,
// so whoever takes the page over submits them first.
void note_left_commands(GLContext* gc);
void submit_left_commands(const GLContext* except = nullptr);
// After a change of the display mode, for which they were not written.
void drop_left_commands();

void submit_lock_create();
void submit_lock_destroy();

// Lets the chip finish all that this context has written. Cheap when it has.
inline void drain_chip(GLContext* gc) {
  gc->procs.flush(gc);
  gc->procs.wait_idle(gc);
}

}  // namespace zephrel
