// Counting instructions: the program runs itself under callgrind, for one workload.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "workload.h"

namespace bench {

// For each unit of work.
struct Instructions {
  double all;
  double machine;  // of those, inside the simulated system calls
};

// Leaves the profile in the folder, under the workload's name, for callgrind_annotate.
std::optional<Instructions> count_instructions(const Workload& workload, const std::filesystem::path& folder);

// What the program does when its arguments are this option and a workload's name.
constexpr std::string_view counted_run_option = "--counted-run";
void counted_run(const Workload& workload);

}  // namespace bench
