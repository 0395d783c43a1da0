// The capabilities of glEnable, for the queries and the attribute stack.
#pragma once

#include <optional>

#include "gl/api/types.h"
#include "gl/enables.h"

namespace zephrel {

struct GLContext;

// Nothing for a name that is no capability.
std::optional<bool> query_capability(const GLContext* gc, GLenum name);

// Switches every capability that differs, with all the effects of glEnable and glDisable.
void set_enable_bits(GLContext* gc, const EnableBits& wanted);

// Derives Enable::unfilled from the polygon modes.
void update_unfilled_bit(GLContext* gc);

}  // namespace zephrel
