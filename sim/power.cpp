// Switches the parts of the machine on and off, and sums up what they hold.
#include "ddraw/directdraw.h"
#include "kernel/kernel.h"
#include "kernel/lock_view.h"
#include "machine.h"
#include "win32/gdi.h"
#include "win32/system.h"
#include "win32/window.h"

namespace zsim {
namespace {

// What the counters stood at when the machine was last switched off; read_counters answers with it
// while there is no kernel.
ZsimCounters final_counters;
bool discarding = false;  // may be asked for before the boot

ZsimCounters read_counters() {
  if (!kernel) return final_counters;
  // Work still in the queue has to be done first, or its triangles and faults would be missing
  // from the sums.
  kernel->queue.drain();
  return {.submissions = kernel->queue.submissions(),
          .words = kernel->queue.words(),
          .triangles = kernel->queue.triangles(),
          .faults = fault_count(),
          .live_allocations = live_allocations(),
          .video_bytes = kernel->memory.bytes_in_use()};
}

// Runs at both ends of a session, so that a boot also clears whatever was left while the machine
// was off.
void reset_parts() {
  reset_directdraw();
  kernel.reset();
  reset_windows();
  reset_gdi();
  reset_registry();
  reset_threads();
  reset_memory();
}

}  // namespace

bool power_on(const ZsimMachine& machine) {
  MachineLock lock;
  // A running kernel refuses a second boot before anything is reset, so the session under way is
  // not disturbed.
  if (kernel || (machine.display_bits != 16 && machine.display_bits != 32)) return false;
  reset_parts();
  // Follows reset_parts, so a fault reported during that clearing does not count for the new
  // session.
  reset_faults();
  watch_lock_views();
  reset_process(machine.processor);
  kernel = Kernel::start(machine);
  if (kernel) kernel->queue.set_discarding(discarding);
  return kernel != nullptr;
}

void power_off() {
  MachineLock lock;
  // Must precede reset_parts, which destroys the kernel that the numbers come from.
  final_counters = read_counters();
  reset_parts();
  end_allocation_failure();
  discarding = false;
}

std::vector<std::string> leaks() {
  MachineLock lock;
  LeakReport report;
  report.add(live_allocations(), "GlobalAlloc blocks");
  report_thread_leaks(report);
  report_registry_leaks(report);
  report_window_leaks(report);
  report_gdi_leaks(report);
  report_directdraw_leaks(report);
  if (kernel) kernel->report_leaks(report);
  return report.lines;
}

}  // namespace zsim

ZsimCounters zsim_counters() {
  zsim::MachineLock lock;
  return zsim::read_counters();
}

void zsim_discard_commands(int on) {
  zsim::MachineLock lock;
  // Remembered as well as passed on, so that power_on can hand it to a kernel that does not exist
  // yet.
  zsim::discarding = on;
  if (zsim::kernel) zsim::kernel->queue.set_discarding(on);
}
