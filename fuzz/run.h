// One run of the fuzzer: a machine from boot to shutdown, with calls and window events in between.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fuzz {

// Returns what went wrong short of a crash: faults, leaks, a refused command that changed state, and a plain scene
// that is not drawn correctly afterwards. `budget` bounds the bytes of all images.
std::vector<std::string> run(std::span<const uint8_t> bytes, double budget);

}  // namespace fuzz
