// The machine's lock, fault log and handle numbers.
#include "machine.h"

#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <utility>

namespace zsim {
namespace {

// A broken loop can fault without end.
constexpr size_t most_faults_logged = 20;

std::vector<std::string> logged_faults;
// Goes on counting after the log is full, so the count can exceed the number of texts.
size_t faults = 0;
uint32_t last_handle = 0x1000;

// Atomics, because a signal handler can interrupt a thread that holds the machine's lock.
std::atomic<size_t> faults_at_once{0};
std::atomic<const char*> last_fault_at_once{nullptr};

void write_text(const char* text) {
  // write may take only part of the text, so the loop carries on with the rest and gives up on an
  // error.
  for (size_t size = std::strlen(text), written; size > 0; size -= written, text += written) {
    const ssize_t result = write(STDERR_FILENO, text, size);
    if (result <= 0) return;
    written = static_cast<size_t>(result);
  }
}

void take_faults_at_once() {
  // The exchange claims the pending faults once. Only the latest text is kept, so three pending
  // faults enter the log as three copies of it.
  for (size_t pending = faults_at_once.exchange(0); pending > 0; --pending) {
    if (++faults <= most_faults_logged) logged_faults.push_back(last_fault_at_once.load());
  }
}

}  // namespace

std::mutex machine_mutex;

void fault(const std::string& what) {
  if (++faults > most_faults_logged) return;
  std::fprintf(stderr, "zsim fault: %s\n", what.c_str());
  logged_faults.push_back(what);
}

void fault_at_once(const char* what) {
  last_fault_at_once = what;
  if (faults_at_once.fetch_add(1) >= most_faults_logged) return;
  write_text("zsim fault: ");
  write_text(what);
  write_text("\n");
}

size_t fault_count() {
  take_faults_at_once();
  return faults;
}

void reset_faults() {
  faults_at_once = 0;
  logged_faults.clear();
  faults = 0;
}

std::vector<std::string> take_faults() {
  // Takes the lock itself, unlike fault_count and reset_faults, so a caller must not already hold
  // it.
  MachineLock lock;
  take_faults_at_once();
  faults = 0;
  return std::exchange(logged_faults, {});
}

std::string hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%" PRIX64, value);
  return text;
}

// Counts up before returning, so the first handle is 0x1001.
uint32_t new_handle_number() { return ++last_handle; }

}  // namespace zsim
