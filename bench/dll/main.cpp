// Counts the DLL's instructions for each unit of work of the hot paths, on the four processors that qemu-i386 can
// present, and fails when a budget is exceeded. Each workload runs twice in the 32-bit host, for one step and for many;
// the difference leaves out start-up and shut-down. The counting plugin splits what runs inside the DLL from the rest:
// the calling loop, the loader's thunks and the machine. A budget is for both together.
//
// The folder gets, for each workload and processor, the DLL's functions by their instructions for each unit. A text
// after the number of cores picks the workloads whose names contain it.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "workload.h"

namespace bench {
namespace {

struct Processor {
  ZsimProcessor form;
  const char* name;
  const char* suffix;  // of the files
  const char* qemu_cpu;
};
constexpr Processor processors[] = {{ZSIM_CPU_SSE, "SSE", "sse", "pentium3"},
                                    {ZSIM_CPU_3DNOW, "3DNow!", "3dnow", "athlon"},
                                    {ZSIM_CPU_CMOV, "CMOV", "cmov", "pentium2"},
                                    {ZSIM_CPU_X87, "x87", "x87", "pentium2,vendor=AuthenticAMD"}};

struct Paths {
  std::filesystem::path plugin, guest, dll, folder;
};

// What one run of the guest reports.
struct Run {
  double dll = 0, rest = 0;
  int units = 0;
  std::filesystem::path blocks;
};

std::optional<Run> run_guest(const Paths& paths, const std::string& workload, const Processor& processor, int steps) {
  const std::string stem = workload + '_' + processor.suffix + '.' + std::to_string(steps);
  const std::filesystem::path base = paths.folder / stem;
  Run run{.blocks = base.string() + ".blocks"};
  std::ostringstream command;
  command << "ulimit -c 0 && timeout 900 qemu-i386 -cpu " << processor.qemu_cpu << " -plugin " << paths.plugin
          << ",dll=" << paths.dll << ",blocks=" << run.blocks << " -d plugin -D " << base << ".log " << paths.guest
          << ' ' << workload << ' ' << steps << " >" << base << ".units";
  if (std::system(command.str().c_str()) != 0) return std::nullopt;
  std::ifstream log(base.string() + ".log"), units(base.string() + ".units");
  for (std::string key, value; log >> key >> value;) (key == "dll" ? run.dll : run.rest) = std::atof(value.c_str());
  if (!(units >> run.units) || run.units <= 0) return std::nullopt;
  return run;
}

// The DLL's functions, by address, from its symbols.
std::map<uint32_t, std::string> read_functions(const std::filesystem::path& dll) {
  std::map<uint32_t, std::string> functions;
  const std::string command = "i686-w64-mingw32-nm -C --defined-only " + dll.string();
  std::FILE* symbols = popen(command.c_str(), "r");
  if (!symbols) return functions;
  char line[4096];
  while (std::fgets(line, sizeof line, symbols)) {
    char* rest;
    const uint32_t address = std::strtoul(line, &rest, 16);
    // Section symbols, which begin with a dot, would hide the functions at their addresses.
    if (rest[0] != ' ' || (rest[1] != 't' && rest[1] != 'T') || rest[3] == '.') continue;
    std::string name(rest + 3);
    name.pop_back();
    functions.emplace(address, name);
  }
  pclose(symbols);
  return functions;
}

// Instructions for each function that ran, the short run's taken from the long one's.
std::map<std::string, double> instructions_by_function(const std::map<uint32_t, std::string>& functions,
                                                       const Run& shorter, const Run& longer) {
  std::map<std::string, double> by_function;
  for (auto [blocks, sign] : {std::pair{longer.blocks, 1.0}, {shorter.blocks, -1.0}}) {
    std::ifstream file(blocks);
    uint32_t address;
    double instructions, executions;
    while (file >> std::hex >> address >> std::dec >> instructions >> executions) {
      const auto after = functions.upper_bound(address);
      const std::string& name = after == functions.begin() ? "outside the DLL" : std::prev(after)->second;
      by_function[name] += sign * instructions * executions;
    }
  }
  return by_function;
}

void write_profile(const std::filesystem::path& path, const std::map<std::string, double>& by_function, double units) {
  std::vector<std::pair<double, std::string>> sorted;
  for (const auto& [name, instructions] : by_function) {
    if (instructions / units >= 0.05) sorted.emplace_back(instructions / units, name);
  }
  std::sort(sorted.rbegin(), sorted.rend());
  std::ofstream out(path);
  for (const auto& [instructions, name] : sorted)
    out << std::fixed << std::setprecision(1) << instructions << ' ' << name << '\n';
}

struct Row {
  const Workload* workload;
  const Processor* processor;
  std::optional<Run> shorter, longer;
  int steps = 0;  // more in the longer run
};

void measure(const Paths& paths, Row& row) {
  // Enough units for the noise of a run to vanish.
  constexpr int units_wanted = 200'000;
  const std::string& name = row.workload->name;
  row.shorter = run_guest(paths, name, *row.processor, 1);
  if (!row.shorter) return;
  row.steps = std::max(1, units_wanted / row.shorter->units);
  row.longer = run_guest(paths, name, *row.processor, 1 + row.steps);
}

// Prints the row, and answers what is wrong with it, if anything.
const char* print_row(const Paths& paths, const std::map<uint32_t, std::string>& functions, const Row& row) {
  const Workload& workload = *row.workload;
  std::printf("%-16s %-8s %-9s ", workload.name.c_str(), workload.unit, row.processor->name);
  if (!row.shorter || !row.longer) {
    std::printf("FAILED TO RUN\n");
    return "failed to run";
  }
  const double units = double(row.steps) * row.shorter->units;
  const double dll = (row.longer->dll - row.shorter->dll) / units,
               rest = (row.longer->rest - row.shorter->rest) / units;
  const int budget = workload.dll_budgets[row.processor->form];
  std::printf("%12.1f %7d %10.1f %9.1f", dll + rest, budget, dll, rest);
  const bool over = budget && dll + rest > budget;
  std::printf("%s\n", over ? "  OVER BUDGET" : "");
  write_profile(paths.folder / (workload.name + '_' + row.processor->suffix + ".profile"),
                instructions_by_function(functions, *row.shorter, *row.longer), units);
  return over ? "over budget" : nullptr;
}

// The closing line: every budget met, or the rows that are not.
bool print_verdict(const std::vector<Row>& rows, const std::vector<std::string>& missed) {
  if (missed.empty()) {
    std::printf("bench-dll: every budget met, in %zu rows\n", rows.size());
    return true;
  }
  std::printf("bench-dll: %zu of %zu rows miss:", missed.size(), rows.size());
  for (size_t i = 0; i < missed.size(); ++i) std::printf("%s %s", i ? "," : "", missed[i].c_str());
  std::printf("\n");
  return false;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  if (argc != 6 && argc != 7) {
    std::fprintf(stderr, "usage: %s PLUGIN GUEST DLL FOLDER JOBS [TEXT]\n", argv[0]);
    return 2;
  }
  const Paths paths{argv[1], argv[2], argv[3], argv[4]};
  const std::string filter = argc == 7 ? argv[6] : "";
  std::filesystem::create_directories(paths.folder);

  const Workloads workloads = hot_path_workloads();
  std::vector<Row> rows;
  for (const Workload& workload : workloads) {
    if (workload.name.find(filter) == std::string::npos) continue;
    for (const Processor& processor : processors) rows.push_back({&workload, &processor, std::nullopt, std::nullopt});
  }
  if (rows.empty()) {
    std::printf("bench-dll: no workload's name contains \"%s\"\n", filter.c_str());
    return 1;
  }
  std::atomic<size_t> next = 0;
  std::vector<std::jthread> workers;
  for (int i = std::max(1, std::atoi(argv[5])); i > 0; --i) {
    workers.emplace_back([&] {
      for (size_t row; (row = next++) < rows.size();) measure(paths, rows[row]);
    });
  }
  workers.clear();

  std::printf("The DLL under qemu-i386: guest instructions for each unit of work.\n\n");
  std::printf("%-16s %-8s %-9s %12s %7s %10s %9s\n", "workload", "for each", "processor", "instructions", "budget",
              "the DLL's", "the rest");
  const std::map<uint32_t, std::string> functions = read_functions(paths.dll);
  std::vector<std::string> missed;
  for (const Row& row : rows) {
    if (const char* wrong = print_row(paths, functions, row)) {
      missed.push_back(row.workload->name + " on " + row.processor->name + " (" + wrong + ")");
    }
  }
  return print_verdict(rows, missed) ? 0 : 1;
}
