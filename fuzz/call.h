// One call of a command, while its arguments are being chosen.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fuzz {

struct StoreModes {
  int row_length = 0, skip_rows = 0, skip_pixels = 0, alignment = 4;
};

struct Call {
  std::string_view command;
  const std::vector<std::string_view>& names;
  StoreModes pack, unpack;
  int array_length;
  std::array<double, 11> values{};

  bool is(std::string_view part) const { return command.find(part) != command.npos; }
  size_t index_of(std::string_view name) const { return std::ranges::find(names, name) - names.begin(); }
  bool has(std::string_view name) const { return index_of(name) < names.size(); }

  // An integer argument, as the 32 bits that the command receives.
  int32_t operator[](std::string_view name) const {
    return static_cast<int32_t>(static_cast<int64_t>(values.at(index_of(name))));
  }
  void set(std::string_view name, double value) { values.at(index_of(name)) = value; }
};

// How many elements (bytes, for a void pointer) OpenGL lets the call touch behind its pointers. It may be huge.
double elements_touched(const Call& call);

// 0 for what is no type.
int size_of_type(uint32_t type);

}  // namespace fuzz
