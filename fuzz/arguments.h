// Values for the parameters of commands: mostly valid, sometimes on a boundary, sometimes wild.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "input.h"

namespace fuzz {

// A double holds every 32-bit integer.
using Chooser = std::function<double(Input&)>;

enum class Kind { integer, real };

// More elements than the cache of a locked range holds.
constexpr int longest_array = 2020;

const std::vector<uint32_t>& server_capabilities();

Chooser chooser_for(std::string_view command, std::string_view parameter, Kind kind);

// A value that must give an error, if the parameter has one.
std::optional<double> invalid_value(std::string_view command, std::string_view parameter);

double any_real(Input& input);
double any_integer(Input& input);

}  // namespace fuzz
