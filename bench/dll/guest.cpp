// Runs one workload against the DLL for a given number of steps, and prints the units of work in a step. Counted from
// outside at two lengths of run, the difference is what the steps cost.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "rig.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s WORKLOAD STEPS\n", argv[0]);
    return 2;
  }
  for (const bench::Workload& workload : bench::budgeted_workloads()) {
    if (workload.name != std::string_view(argv[1])) continue;
    const bench::Rig rig(workload);
    for (int steps = std::atoi(argv[2]); steps > 0; --steps) rig.step();
    if (rig.failed()) return 1;
    std::printf("%d\n", rig.units());
    return 0;
  }
  std::fprintf(stderr, "no workload %s\n", argv[1]);
  return 2;
}
