// Prints the time and the instructions that each workload takes for a unit of its work. Fails when a budget is
// exceeded, or when a step that makes no object allocates. The machine's share is what runs inside the simulated system
// calls; the driver's is the rest, with the calling loop and the loader's thunks. A budget is for both together.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "instructions.h"
#include "rig.h"

namespace bench {
namespace {

using WorkloadsByName = std::map<std::string, Workload>;

void time_workload(benchmark::State& state, const Workload& workload) {
  const Rig rig(workload);
  for (auto _ : state) rig.step();
  if (rig.failed()) return state.SkipWithError("a GL error or a fault of the machine");
  state.counters["units"] = rig.units();
  state.counters["allocations"] = rig.allocations_of_a_step();
}

// Adds the instruction counts to each timing as it arrives.
class Table : public benchmark::BenchmarkReporter {
 public:
  Table(const WorkloadsByName& workloads, std::filesystem::path profiles)
      : workloads_(workloads), profiles_(std::move(profiles)) {}

  bool ReportContext(const Context&) override {
    std::printf("A context takes %zu KiB of system memory.\n\n", bytes_of_a_context() / 1024);
    std::printf("%-28s %-10s %9s %12s %7s %9s %9s %11s\n", "workload", "for each", "ns", "instructions", "budget",
                "driver's", "machine's", "allocations");
    return true;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) print_row(run, workloads_.at(run.run_name.function_name));
    std::fflush(stdout);
  }

  // The closing line: every budget met, or the workloads that miss.
  bool print_verdict(size_t runs) const {
    if (missed_.empty()) {
      std::printf("bench: every budget met, in %zu workloads\n", runs);
      return true;
    }
    std::printf("bench: %zu of %zu workloads miss:", missed_.size(), runs);
    for (size_t i = 0; i < missed_.size(); ++i) std::printf("%s %s", i ? "," : "", missed_[i].c_str());
    std::printf("\n");
    return false;
  }

 private:
  void print_row(const Run& run, const Workload& workload) {
    std::printf("%-28s %-10s ", workload.name.c_str(), workload.unit);
    const auto counted = run.counters.empty() ? std::nullopt : count_instructions(workload, profiles_);
    if (!counted) return end_row(workload, "FAILED TO RUN");

    const double units = run.counters.at("units"), allocations = run.counters.at("allocations");
    std::printf("%9.1f %12.1f %7s %9.1f %9.1f %11.3g", run.GetAdjustedCPUTime() / units, counted->all,
                workload.budget ? std::to_string(workload.budget).c_str() : "", counted->all - counted->machine,
                counted->machine, allocations / units);
    if (workload.budget && counted->all > workload.budget) return end_row(workload, "OVER BUDGET");
    end_row(workload, allocations > 0 && !workload.allocates ? "ALLOCATES" : nullptr);
  }

  void end_row(const Workload& workload, const char* complaint) {
    std::printf("%s%s\n", complaint ? "  " : "", complaint ? complaint : "");
    if (!complaint) return;
    std::string why = complaint;
    std::transform(why.begin(), why.end(), why.begin(), [](unsigned char c) { return std::tolower(c); });
    missed_.push_back(workload.name + " (" + why + ")");
  }

  const WorkloadsByName& workloads_;
  std::filesystem::path profiles_;
  std::vector<std::string> missed_;
};

WorkloadsByName register_workloads() {
  constexpr double seconds_each = 0.1;
  WorkloadsByName workloads;
  for (const Workloads& group : {budgeted_workloads(), small_primitive_workloads(), array_workloads(),
                                 software_workloads(), pixel_workloads(), growth_workloads()}) {
    for (const Workload& workload : group) {
      workloads.emplace(workload.name, workload);
      benchmark::RegisterBenchmark(workload.name.c_str(), time_workload, workload)->MinTime(seconds_each);
    }
  }
  return workloads;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  const bench::WorkloadsByName workloads = bench::register_workloads();
  if (argc == 3 && argv[1] == bench::counted_run_option) {
    bench::counted_run(workloads.at(argv[2]));
    return 0;
  }

  benchmark::Initialize(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s [--benchmark_filter=REGEX] FOLDER_FOR_PROFILES\n", argv[0]);
    return 2;
  }
  bench::Table table(workloads, argv[1]);
  const size_t runs = benchmark::RunSpecifiedBenchmarks(&table);
  if (runs == 0) {
    std::printf("bench: no workload's name contains \"%s\"\n", benchmark::GetBenchmarkFilter().c_str());
    return 1;
  }
  return table.print_verdict(runs) ? 0 : 1;
}
