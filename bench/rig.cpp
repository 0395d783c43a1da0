// Setting the machine up for a measurement.
#include "rig.h"

#include <malloc.h>

#include <climits>
#include <stdexcept>

namespace bench {
namespace {

// Throws unless both the boot and the window succeed; the window is not tried when the boot fails.
void* boot_with_window(ZsimProcessor processor, bool double_buffered) {
  const ZsimMachine machine{1024, 768, 16, processor, 0, 0};
  const ZsimWindow window{40, 30, window_width, window_height, double_buffered, 16, 0, 0};
  void* dc = zsim_boot(&machine) ? zsim_open_window(&window) : nullptr;
  if (!dc) throw std::runtime_error("the machine does not start");
  return dc;
}

void* make_current_context(void* dc) {
  void* context = wglCreateContext(dc);
  if (!wglMakeCurrent(dc, context)) throw std::runtime_error("the driver gives no context");
  return context;
}

// Undoes the set-up in reverse: context, window, machine.
void shut_down(void* dc, void* context) {
  wglDeleteContext(context);
  zsim_close_window(dc);
  zsim_shutdown();
}

// glibc counts large blocks that it maps directly in hblkhd and not in uordblks, so the sum needs
// both.
size_t heap_bytes() {
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
}

}  // namespace

Rig::Rig(const Workload& workload)
    : dc_(boot_with_window(workload.processor, workload.double_buffered)), context_(make_current_context(dc_)) {
  // The same shape is drawn again and again, and must pass each time.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFinish();
  zsim_counters();
  zsim_discard_commands(1);
  // prepare issues GL calls, so it needs the context made current above. The step after it keeps
  // first-run work out of later measurements.
  step_ = workload.prepare();
  step();
}

Rig::~Rig() { shut_down(dc_, context_); }

// Uses the failure countdown as a counter: three allocations in the step leave UINT_MAX - 3, and
// the difference is 3.
unsigned Rig::allocations_of_a_step() const {
  zsim_fail_allocation(UINT_MAX);
  step();
  return UINT_MAX - zsim_fail_allocation(0);
}

size_t bytes_of_a_context() {
  void* dc = boot_with_window(ZSIM_CPU_SSE, true);
  zsim_discard_commands(1);
  // Taken after the window opens, so that the machine's own memory stays out of the difference.
  const size_t before = heap_bytes();
  void* context = make_current_context(dc);
  draw_square(0, 0, 1);
  const size_t bytes = heap_bytes() - before;
  shut_down(dc, context);
  return bytes;
}

}  // namespace bench
