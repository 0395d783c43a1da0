// The system's OpenGL library: loads the driver, introduces threads to it, and keeps each thread's current context.
#include <gl.h>

#include <atomic>

#include "kernel/kernel.h"
#include "loader/driver_exports.h"
#include "loader/driver_image.h"
#include "win32/system.h"
#include "win32/window.h"

namespace zsim {
namespace {

constexpr ULONG interface_version = 1;

std::recursive_mutex loader_mutex;  // one DllMain at a time
DriverExports exports;
unsigned loads = 0;
std::atomic<unsigned> current_load = 0;  // counts from 1; 0 while the driver is not loaded

struct ThreadState {
  unsigned load = 0;  // the one that this thread was prepared for
  ULONG context = 0;
  void* dc = nullptr;
};
constinit thread_local ThreadState thread;

struct ThreadFarewell {
  ~ThreadFarewell() {
    std::lock_guard lock(loader_mutex);
    if (thread.load != 0 && thread.load == current_load) exports.DllMain(nullptr, DLL_THREAD_DETACH, nullptr);
  }
};

void set_current(ULONG context, void* dc, const void* table) {
  thread.context = context;
  thread.dc = dc;
  set_dispatch_table(table);
}

void prepare_this_thread(unsigned load) {
  prepare_thread();
  // Made after whatever prepare_thread keeps for the thread, so that it goes before.
  thread_local ThreadFarewell farewell;
  thread.load = load;
  set_current(0, nullptr, nullptr);
}

// False when there is no driver to enter.
bool enter_driver(bool announce_thread = true) {
  const unsigned load = current_load;
  if (load == 0 || thread.load == load) return load != 0;
  std::lock_guard lock(loader_mutex);
  prepare_this_thread(load);
  if (announce_thread) exports.DllMain(nullptr, DLL_THREAD_ATTACH, nullptr);
  return true;
}

// Passes on what the driver answered.
template <typename Result>
Result leave_driver(Result result) {
  MachineLock lock;
  if (thread_holds_a_lock()) fault("the driver returned with a mutex or critical section held");
  return result;
}

bool bind_exports() {
  bool complete = true;
#define BIND(name)                                                                    \
  exports.name = reinterpret_cast<decltype(exports.name)>(find_driver_export(#name)); \
  complete = complete && exports.name;
  DRIVER_EXPORTS(BIND)
#undef BIND
  return complete;
}

bool release_current() {
  if (thread.context == 0) return true;
  if (!leave_driver(exports.DrvReleaseContext(thread.context))) return false;
  set_current(0, nullptr, nullptr);
  return true;
}

// The application's handle of a context is the driver's number for it.
ULONG number_of(void* context) { return reinterpret_cast<uintptr_t>(context); }

}  // namespace

bool load_driver() {
  std::lock_guard lock(loader_mutex);
  if (current_load != 0 || !load_driver_image()) return false;
  meet_thread = [] { enter_driver(); };
  prepare_this_thread(++loads);
  if (!bind_exports() || !leave_driver(exports.DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr))) {
    unload_driver_image();
    return false;
  }
  current_load = loads;
  if (exports.DrvValidateVersion(interface_version)) return true;
  unload_driver();
  return false;
}

void unload_driver() {
  std::lock_guard loader_lock(loader_mutex);
  if (!enter_driver()) return;
  leave_driver(exports.DllMain(nullptr, DLL_PROCESS_DETACH, nullptr));
  current_load = 0;
  set_current(0, nullptr, nullptr);
  unload_driver_image();
  MachineLock lock;
  if (kernel && kernel->lock_page().lock_bits != 0) fault("the driver left the lock page held");
}

const DriverExports& driver(bool announce_thread) {
  enter_driver(announce_thread);
  return exports;
}

}  // namespace zsim

using namespace zsim;

int zsim_boot(const ZsimMachine* machine) {
  if (!power_on(*machine)) return 0;
  if (load_driver()) return 1;
  power_off();
  return 0;
}

void zsim_shutdown() {
  unload_driver();
  power_off();
}

void* wglCreateContext(void* dc) {
  if (!enter_driver()) return nullptr;
  return reinterpret_cast<void*>(uintptr_t{leave_driver(exports.DrvCreateContext(dc))});
}

int wglDeleteContext(void* context) {
  if (!enter_driver()) return FALSE;
  const ULONG number = number_of(context);
  if (number == thread.context) release_current();
  if (!leave_driver(exports.DrvDeleteContext(number))) return FALSE;
  if (number == thread.context) set_current(0, nullptr, nullptr);
  return TRUE;
}

// When the new context is refused, the thread is left without one.
int wglMakeCurrent(void* dc, void* context) {
  if (!enter_driver()) return FALSE;
  const ULONG number = number_of(context);
  if ((number != thread.context || dc != thread.dc) && !release_current()) return FALSE;
  if (number == 0) return TRUE;
  const void* table = leave_driver(exports.DrvSetContext(dc, number, set_dispatch_table));
  set_current(table ? number : 0, dc, table);
  return table != nullptr;
}

int wglShareLists(void* first, void* second) {
  return enter_driver() && leave_driver(exports.DrvShareLists(number_of(first), number_of(second)));
}

void* wglGetProcAddress(const char* name) {
  return enter_driver() ? reinterpret_cast<void*>(leave_driver(exports.DrvGetProcAddress(name))) : nullptr;
}

int SwapBuffers(void* dc) {
  if (!enter_driver()) return FALSE;
  glFlush();
  return present(dc);
}
