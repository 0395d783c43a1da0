// What all parts of the machine share: one lock, the fault log, handles and the means of failing on request.
#pragma once

#include <zsim_control.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "race_detector.h"

namespace zsim {

// Guards all of the machine's state. Whatever an application, a test or the driver can call takes it; the functions
// that the machine's own headers declare expect it to be held, unless they say otherwise. It is never held
// across a call into the driver.
extern std::mutex machine_mutex;

struct MachineLock : race_detector::Unseen, std::unique_lock<std::mutex> {
  MachineLock() : unique_lock(machine_mutex) {}
};

void fault(const std::string& what);
// For a signal handler, which may not allocate or take the machine's lock: written at once, counted at the next look.
void fault_at_once(const char* what);
size_t fault_count();
void reset_faults();

std::string hex(uint64_t value);

// Unique among all kinds of object, never 0, and within 32 bits.
uint32_t new_handle_number();

template <typename Handle>
Handle new_handle() {
  return reinterpret_cast<Handle>(uintptr_t{new_handle_number()});
}

struct LeakReport {
  std::vector<std::string> lines;

  void add(size_t count, const char* what) {
    if (count != 0) lines.push_back(std::to_string(count) + " " + what);
  }
};

// Strikes once, at the n-th event from now.
struct Countdown {
  unsigned remaining = 0;

  bool strikes() { return remaining != 0 && --remaining == 0; }
};

// Strikes at each of the next events.
struct Refusal {
  int32_t result = 0;
  unsigned times = 0;

  bool strikes() {
    if (times == 0) return false;
    if (times != always) --times;
    return true;
  }
};

}  // namespace zsim
