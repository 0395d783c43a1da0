// A test program whose tests pass, fail and crash, for the check of the line that closes tools/run_tests.sh.
#include <gtest/gtest.h>

#include <csignal>

// In two shards: the first runs Passes and Fails, the second Crashes and never reaches NotReached.
TEST(Fixture, Passes) { EXPECT_EQ(2 + 2, 4); }

TEST(Fixture, Crashes) { std::raise(SIGSEGV); }

TEST(Fixture, Fails) { EXPECT_EQ(2 + 2, 5); }

TEST(Fixture, NotReached) { SUCCEED(); }
