// One run of the fuzzer: a machine from boot to shutdown, with calls and window events in between.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fuzz {

struct Outcome {
  // What went wrong short of a crash: faults, leaks, a bad argument that passed, a refused command that changed
  // something, and a plain scene that is not drawn correctly afterwards.
  std::vector<std::string> findings;
  uint64_t calls;  // those whose arguments the bytes chose
};

// `budget` bounds the bytes of all images.
Outcome run(std::span<const uint8_t> bytes, double budget);

}  // namespace fuzz
