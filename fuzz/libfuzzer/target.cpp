// The libFuzzer target.
#include <cstdio>
#include <cstdlib>

#include "../run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr double image_budget = 512 << 10;
  const std::vector<std::string> findings = fuzz::run({data, size}, image_budget);
  for (const std::string& finding : findings) std::fprintf(stderr, "finding: %s\n", finding.c_str());
  if (!findings.empty()) std::abort();
  return 0;
}
