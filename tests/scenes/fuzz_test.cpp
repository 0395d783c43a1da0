// A short run of the fuzzer from fixed seeds.
#include <gtest/gtest.h>

#include "../../fuzz/input.h"
#include "../../fuzz/run.h"

namespace {

using Fuzz = testing::TestWithParam<unsigned>;

TEST_P(Fuzz, RandomCallsAndEventsBreakNothing) {
  // Each parameter takes ten seeds of its own: 3 runs 30 to 39. The four together cover 0 to 39
  // without overlap, and the message names the seed.
  constexpr unsigned runs = 10;
  for (unsigned seed = GetParam() * runs; seed < (GetParam() + 1) * runs; ++seed) {
    EXPECT_EQ(fuzz::run(fuzz::random_bytes(seed, 2000), 64 << 10).findings, std::vector<std::string>{})
        << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Seed, Fuzz, testing::Range(0u, 4u));

}  // namespace
