// Taking and giving up the lock page, and the procedures behind the drawing lock.
#pragma once

#include "icd/drawable.h"

namespace zephrel {

struct GLContext;

// For DeviceState::lock: the back buffer of a full-screen window, that of any window, and the front buffer.
bool hw_lock(GLContext* gc);
bool hw_lock_shared(GLContext* gc);
bool hw_lock_via_surface(GLContext* gc);
void hw_unlock(GLContext* gc);
// Claims the chip, under the buffer bit.
void hw_lock_lost(GLContext* gc);

// Installs the acquire and release procedures: the real ones, or those that refuse.
void install_drawing_lock(GLContext* gc, bool can_draw);

void begin_buffer_access(GLContext* gc, BufferKinds kinds);

}  // namespace zephrel
