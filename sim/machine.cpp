// The machine's lock, fault log and handle numbers.
#include "machine.h"

#include <cinttypes>
#include <cstdio>
#include <utility>

namespace zsim {
namespace {

// A broken loop can fault without end.
constexpr size_t most_faults_logged = 20;

std::vector<std::string> logged_faults;
size_t faults = 0;
uint32_t last_handle = 0x1000;

}  // namespace

std::mutex machine_mutex;

void fault(const std::string& what) {
  if (++faults > most_faults_logged) return;
  std::fprintf(stderr, "zsim fault: %s\n", what.c_str());
  logged_faults.push_back(what);
}

size_t fault_count() { return faults; }

void reset_faults() {
  logged_faults.clear();
  faults = 0;
}

std::vector<std::string> take_faults() {
  MachineLock lock;
  faults = 0;
  return std::exchange(logged_faults, {});
}

std::string hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%" PRIX64, value);
  return text;
}

uint32_t new_handle_number() { return ++last_handle; }

}  // namespace zsim
