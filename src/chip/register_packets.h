// Writing a context's registers into its command buffer, under the drawing lock.
#pragma once

namespace zephrel {

struct GLContext;

void emit_dirty_state(GLContext* gc);
void emit_full_state(GLContext* gc);
void mark_all_dirty(GLContext* gc);

// Places the window in the draw buffer and the depth buffer: for the chip, the processor and the kernel driver.
void set_buffer_registers(GLContext* gc);

}  // namespace zephrel
