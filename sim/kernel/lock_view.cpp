// Lock views, and the handler that catches their use after an Unlock.
#include "kernel/lock_view.h"

#include <signal.h>
#include <sys/mman.h>

#include <atomic>
#include <utility>

#include "machine.h"

namespace zsim {
namespace {

constexpr uintptr_t page = 4096;

// Where the views lie. The signal handler reads this, so it is a fixed table under a spin lock; the holder of the
// lock only maps memory, which cannot fault.
struct Place {
  uintptr_t start = 0;
  size_t size = 0;
  bool open = false;
};
constexpr size_t most_places = 4096;
Place places[most_places];
std::atomic_flag places_busy = ATOMIC_FLAG_INIT;

class PlacesLock {
 public:
  PlacesLock() {
    while (places_busy.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~PlacesLock() { places_busy.clear(std::memory_order_release); }
  PlacesLock(const PlacesLock&) = delete;
  PlacesLock& operator=(const PlacesLock&) = delete;
};

Place* place_at(uintptr_t start) {
  for (Place& place : places) {
    if (place.start == start) return &place;
  }
  return nullptr;
}

Place* place_holding(uintptr_t address) {
  for (Place& place : places) {
    if (place.start != 0 && address - place.start < place.size) return &place;
  }
  return nullptr;
}

void add_place(const Mapping& mapping) {
  const PlacesLock lock;
  Place* free = place_at(0);
  if (!free) return fault("more surfaces are alive than the machine can watch");
  *free = {reinterpret_cast<uintptr_t>(mapping.bytes()), mapping.size(), false};
}

void remove_place(const Mapping& mapping) {
  const PlacesLock lock;
  if (Place* place = place_at(reinterpret_cast<uintptr_t>(mapping.bytes()))) *place = {};
}

void mark(const Mapping& mapping, bool open) {
  if (Place* place = place_at(reinterpret_cast<uintptr_t>(mapping.bytes()))) place->open = open;
}

// The access goes on into a page that nothing else sees.
bool catch_stray_access(uintptr_t address) {
  const PlacesLock lock;
  const Place* place = place_holding(address);
  if (!place || place->open) return false;
  mmap(reinterpret_cast<void*>(address & ~(page - 1)), page, PROT_READ | PROT_WRITE,
       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  return true;
}

struct sigaction earlier_handler;

void on_segmentation_fault(int signal, siginfo_t* info, void* context) {
  if (catch_stray_access(reinterpret_cast<uintptr_t>(info->si_addr))) {
    return fault_at_once("a surface was reached through the address of a lock after its Unlock");
  }
  if (earlier_handler.sa_flags & SA_SIGINFO) return earlier_handler.sa_sigaction(signal, info, context);
  if (earlier_handler.sa_handler == SIG_IGN) return;
  if (earlier_handler.sa_handler != SIG_DFL) return earlier_handler.sa_handler(signal);
  // The access runs again, and ends the process as it would have.
  struct sigaction fatal {};
  fatal.sa_handler = SIG_DFL;
  sigaction(SIGSEGV, &fatal, nullptr);
}

}  // namespace

LockView::LockView(const Mapping& memory)
    : memory_(memory),
      places_{Mapping(memory.size(), Mapping::Kind::aperture), Mapping(memory.size(), Mapping::Kind::aperture)} {
  for (const Mapping& place : places_) add_place(place);
}

LockView::~LockView() {
  for (const Mapping& place : places_) remove_place(place);
}

void LockView::lock() {
  if (locks_++ > 0) return;
  current_ ^= 1;
  const PlacesLock lock;
  places_[current_].show(&memory_);
  mark(places_[current_], true);
}

void LockView::unlock() {
  if (--locks_ > 0) return;
  const PlacesLock lock;
  places_[current_].show(nullptr);
  mark(places_[current_], false);
}

void watch_lock_views() {
  static bool watching = false;
  if (std::exchange(watching, true)) return;
  struct sigaction handler {};
  handler.sa_sigaction = on_segmentation_fault;
  handler.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&handler.sa_mask);
  sigaction(SIGSEGV, &handler, &earlier_handler);
}

}  // namespace zsim
