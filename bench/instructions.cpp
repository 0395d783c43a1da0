// Both ends of a run under callgrind.
#include "instructions.h"

#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "rig.h"

namespace bench {
namespace {

// The profile names the number of units after this.
constexpr std::string_view trigger = "desc: Trigger: Client Request: ";

// The driver is all in its namespace. It enters the machine by Windows functions and the methods of DirectDraw.
bool enters_machine(const std::string& caller, const std::string& callee) {
  return caller.find("zephrel::") != std::string::npos && callee.find("zephrel::") == std::string::npos &&
         (callee.starts_with("zsim::") || std::isupper(callee[0]));
}

std::optional<Instructions> read_profile(const std::filesystem::path& path) {
  std::ifstream profile(path);
  double units = 0, all = 0, machine = 0;
  std::string caller, callee;
  for (std::string line; std::getline(profile, line);) {
    const auto after = [&](std::string_view key) {
      return line.starts_with(key) ? line.c_str() + key.size() : nullptr;
    };
    if (const char* rest = after(trigger)) units = std::atof(rest);
    if (const char* rest = after("totals: ")) all = std::atof(rest);
    if (const char* rest = after("fn=")) caller = rest;
    if (const char* rest = after("cfn=")) callee = rest;
    // The line behind a call has its place and its inclusive cost.
    if (after("calls=") && enters_machine(caller, callee) && std::getline(profile, line)) {
      machine += std::atof(line.c_str() + line.find(' '));
    }
  }
  if (units == 0) return std::nullopt;
  return Instructions{all / units, machine / units};
}

}  // namespace

std::optional<Instructions> count_instructions(const Workload& workload, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path profile = folder / workload.name;
  std::ostringstream command;
  command << "valgrind -q --tool=callgrind --instr-atstart=no --compress-strings=no --callgrind-out-file=" << profile
          << ' ' << std::filesystem::read_symlink("/proc/self/exe") << ' ' << counted_run_option << ' '
          << workload.name;
  if (std::system(command.str().c_str()) != 0) return std::nullopt;
  // The part that the run asked for takes the place of what came after it.
  std::filesystem::rename(profile.string() + ".1", profile);
  return read_profile(profile);
}

void counted_run(const Workload& workload) {
  // Enough for many submissions, however small the step.
  constexpr int most_steps = 100, units_wanted = 100'000;
  const Rig rig(workload);
  const int steps = std::clamp(units_wanted / rig.units(), 1, most_steps);
  const std::string units = std::to_string(steps * rig.units());
  CALLGRIND_START_INSTRUMENTATION;
  for (int i = 0; i < steps; ++i) rig.step();
  CALLGRIND_DUMP_STATS_AT(units.c_str());
  CALLGRIND_STOP_INSTRUMENTATION;
}

}  // namespace bench
