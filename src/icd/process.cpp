// Loading and unloading the driver, and the threads that come and go.
#include "icd/process.h"

#include "chip/command_buffer.h"
#include "chip/device.h"
#include "gl/shared_lock.h"
#include "icd/context_record.h"
#include "icd/direct_draw.h"
#include "icd/listed_names.h"
#include "icd/window_record.h"

namespace zephrel {

namespace {

constinit HANDLE driver_mutex = nullptr;

bool read_os_version() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExA(&version)) return false;
  os_platform_id = version.dwPlatformId;
  os_version_word = pack_os_version(version.dwMajorVersion, version.dwMinorVersion, version.dwBuildNumber);
  return os_platform_id == VER_PLATFORM_WIN32_WINDOWS || os_platform_id == VER_PLATFORM_WIN32_NT;
}

// Contexts that the application has not deleted stay: their threads may have been ended in the midst of a call.
void tear_down_process() {
  GLContext* last_context = current_context();
  apply_program_name_rule();
  {
    DriverLock lock;
    dd_evict_textures(last_context == default_context() ? nullptr : last_context);
    forget_contexts();
    destroy_all_window_records();
    dd_shutdown();
  }
  shared_objects_lock_destroy();
  submit_lock_destroy();
  CloseHandle(std::exchange(driver_mutex, nullptr));
  process_options = options_unread;
}

bool process_attach() {
  if (!read_os_version()) return false;
  driver_mutex = CreateMutexA(nullptr, FALSE, nullptr);
  if (!driver_mutex) return false;
  process_options = read_driver_options();
  submit_lock_create();
  shared_objects_lock_create();

  if (create_default_context()) {
    thread_attach();
    if (device_interface.process_attach()) return true;
  }
  tear_down_process();
  return false;
}

void process_detach() {
  // After a failed load the system still calls for the detach.
  if (!driver_mutex) return;
  tear_down_process();
  device_interface.process_detach();
}

void thread_detach() { apply_program_name_rule(); }

}  // namespace

void driver_mutex_lock() { WaitForSingleObject(driver_mutex, INFINITE); }
void driver_mutex_unlock() { ReleaseMutex(driver_mutex); }

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH: return process_attach();
    case DLL_PROCESS_DETACH: process_detach(); break;
    case DLL_THREAD_ATTACH: thread_attach(); break;
    case DLL_THREAD_DETACH: thread_detach(); break;
  }
  return TRUE;
}

}  // namespace zephrel
