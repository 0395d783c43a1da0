// What must hold of the current context, whatever has happened to it.
#pragma once

#include <optional>
#include <string>

#include "commands.h"

namespace fuzz {

// Issues the command, and often spoils one argument. That must give an error; and a command that gives an error must
// leave the application's memory, and all that can be asked for, as it was.
std::optional<std::string> check_refusal(Client& client, int command);

// The window is at least 8 x 8, and wholly visible.
bool draws_plain_scene(void* dc);

}  // namespace fuzz
