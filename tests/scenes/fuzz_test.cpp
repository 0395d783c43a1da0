// A short run of the fuzzer from fixed seeds.
#include <gtest/gtest.h>

#include <random>

#include "../../fuzz/run.h"

namespace {

using Fuzz = testing::TestWithParam<unsigned>;

TEST_P(Fuzz, RandomCallsAndEventsBreakNothing) {
  std::mt19937 random(GetParam());
  for (int run = 0; run < 10; ++run) {
    std::vector<uint8_t> bytes(2000);
    for (uint8_t& byte : bytes) byte = random();
    EXPECT_EQ(fuzz::run(bytes, 64 << 10), std::vector<std::string>{}) << "run " << run;
  }
}

INSTANTIATE_TEST_SUITE_P(Seed, Fuzz, testing::Range(0u, 4u));

}  // namespace
