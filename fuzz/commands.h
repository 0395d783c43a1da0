// Calling any of the 373 commands with arguments from the fuzzer's bytes.
#pragma once

#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "call.h"
#include "input.h"

namespace fuzz {

// The application's side of one run.
struct Client {
  Input input;
  double budget;          // what is left for images and other large work, in bytes
  int array_length = 0;   // the elements that each vertex array has
  bool may_nest = false;  // the list that is being recorded has called none so far
  int recording = 0;      // the name of the list that is being recorded, as last asked
  uint64_t calls = 0;
  std::array<int, 3> favourite_steps = {};
  StoreModes pack = {}, unpack = {};
  std::vector<std::unique_ptr<uint8_t[]>> lasting_buffers = {};  // the driver may still point at them

  // False when the budget does not allow it.
  bool spend(double bytes);

  // Call when another context has become current.
  void read_store_modes();
};

constexpr int command_count = 373;
std::string_view command_name(int command);
const std::vector<std::string_view>& parameter_names(int command);

// A call that would cost too much is left out.
enum class Effect { not_called, called, wrote_to_buffer };

// The arguments in `fixed` are not chosen.
using FixedArgument = std::pair<std::string_view, double>;
using FixedArguments = std::initializer_list<FixedArgument>;
Effect issue(Client& client, int command, FixedArguments fixed = {});
void issue(Client& client, std::string_view command, FixedArguments fixed = {});

}  // namespace fuzz
