// What an application does with its current context.
#pragma once

#include "commands.h"

namespace fuzz {

// One command, or several that line up to draw something, as single ones seldom do.
void application_step(Client& client);

// An enabled array must have memory behind it.
void point_at_arrays(Client& client);

// Leaves a primitive, a list, and feedback or selection.
void leave_modes();

// After this a primitive in the unit square shows in the box, unless an enabled test hides it.
void reset_view(int width, int height);

// Of those from here on in the table; the many forms of the vertex attributes come before.
constexpr int first_state_command = 151;

}  // namespace fuzz
