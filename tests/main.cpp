// Runs the tests, and names the one that crashes or hangs: the brief output of a shard would not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace {

constexpr unsigned seconds_per_test = 120;

void name_test_and_die(int signal) {
  if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info()) {
    dprintf(STDERR_FILENO, "[  %s ] %s.%s (signal %d)\n", signal == SIGALRM ? "HUNG   " : "CRASHED",
            test->test_suite_name(), test->name(), signal);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

class Watchdog : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { alarm(seconds_per_test); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGALRM}) {
    // A sanitizer's handler tells more, so it stays.
    struct sigaction current;
    sigaction(signal, nullptr, &current);
    if (current.sa_handler == SIG_DFL) std::signal(signal, name_test_and_die);
  }
  testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
  return RUN_ALL_TESTS();
}
