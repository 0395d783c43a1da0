// Texts that the driver's image holds only in scrambled form. The key is no secret.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zephrel {

// Its own inverse. The key has control characters only, so no printable character becomes a terminator.
constexpr char scramble(char c, size_t position) {
  constexpr std::string_view key = "\x13\x05\x1A\x0B\x11";
  return static_cast<char>(c ^ key[position % key.size()]);
}

struct ScrambledText {
  std::array<char, 48> text{};

  consteval ScrambledText(const char* plain) {
    for (size_t i = 0; plain[i]; ++i) text[i] = scramble(plain[i], i);
    if (text.back()) __builtin_trap();
  }
};

}  // namespace zephrel
