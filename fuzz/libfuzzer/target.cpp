// The libFuzzer target.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "../run.h"

namespace {

// libFuzzer starts many processes and hides their output, so each adds a line to the file that FUZZ_TOTALS names.
struct Totals {
  uint64_t inputs = 0, calls = 0;

  ~Totals() {
    const char* path = std::getenv("FUZZ_TOTALS");
    if (std::FILE* file = path ? std::fopen(path, "a") : nullptr) {
      std::fprintf(file, "%" PRIu64 " %" PRIu64 "\n", inputs, calls);
      std::fclose(file);
    }
  }
} totals;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr double image_budget = 512 << 10;
  const fuzz::Outcome outcome = fuzz::run({data, size}, image_budget);
  ++totals.inputs;
  totals.calls += outcome.calls;
  for (const std::string& finding : outcome.findings) std::fprintf(stderr, "finding: %s\n", finding.c_str());
  if (!outcome.findings.empty()) std::abort();
  return 0;
}
