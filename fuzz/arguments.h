// Values for the parameters of commands: mostly valid, sometimes on a boundary, sometimes wild.
#pragma once

#include <functional>
#include <string_view>

#include "input.h"

namespace fuzz {

// A double holds every 32-bit integer.
using Chooser = std::function<double(Input&)>;

enum class Kind { integer, real };

// The elements that each vertex array has.
constexpr int array_length = 300;

Chooser chooser_for(std::string_view command, std::string_view parameter, Kind kind);

double any_real(Input& input);
double any_integer(Input& input);

}  // namespace fuzz
