// What must hold of the current context, whatever has happened to it.
#pragma once

#include "commands.h"

namespace fuzz {

// Issues the command. False when it gave an error and yet changed something that can be asked for.
bool succeeds_or_changes_nothing(Client& client, int command);

// The window is at least 8 x 8, and wholly visible.
bool draws_plain_scene(void* dc);

}  // namespace fuzz
