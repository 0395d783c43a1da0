// How the chip's units give up on a command.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace zsim::chip {

struct Fault : std::runtime_error {
  using runtime_error::runtime_error;
};

[[noreturn]] inline void fail(const char* what, uint32_t word) {
  char text[128];
  std::snprintf(text, sizeof text, "%s (0x%08X)", what, word);
  throw Fault(text);
}

}  // namespace zsim::chip
