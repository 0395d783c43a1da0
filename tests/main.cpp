// Runs the tests, and names the one that crashes or hangs: the brief output of a shard would not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#ifdef __SANITIZE_ADDRESS__
#include <dlfcn.h>
#endif

// Present when the program runs under a sanitizer, which calls it before it ends the program.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

constexpr unsigned seconds_per_test = 120;

// Without a signal, a sanitizer stops the program, and has said why.
void name_test(const char* what, int signal) {
  if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info()) {
    char why[32] = "the report above";
    if (signal) std::snprintf(why, sizeof why, "signal %d", signal);
    dprintf(STDERR_FILENO, "[  %s ] %s.%s (%s)\n", what, test->test_suite_name(), test->name(), why);
  }
}

void name_test_and_die(int signal) {
  name_test(signal == SIGALRM ? "HUNG   " : "CRASHED", signal);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void name_test_and_end() { name_test("CRASHED", 0); }

// Under GCC the checks of undefined behaviour have a runtime of their own beside ASan's, with a callback of its own.
void name_test_when_a_sanitizer_ends() {
  if (!__sanitizer_set_death_callback) return;
  __sanitizer_set_death_callback(name_test_and_end);
#ifdef __SANITIZE_ADDRESS__
  if (void* undefined = dlopen("libubsan.so.1", RTLD_NOW | RTLD_NOLOAD)) {
    using Setter = void (*)(void (*)());
    if (auto set = reinterpret_cast<Setter>(dlsym(undefined, "__sanitizer_set_death_callback"))) {
      set(name_test_and_end);
    }
  }
#endif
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
  name_test_when_a_sanitizer_ends();
  testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
  return RUN_ALL_TESTS();
}
