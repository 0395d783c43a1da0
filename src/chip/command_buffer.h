// Writing the chip's commands and handing them to the kernel driver.
#pragma once

#include <cstddef>
#include <cstdint>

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

// Lets the chip finish all that this context has written. Cheap when it has.
inline void drain_chip(GLContext* gc) {
  gc->procs.flush(gc);
  gc->procs.wait_idle(gc);
}

}  // namespace zephrel
