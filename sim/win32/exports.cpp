// Which library exports which function.
#include "win32/exports.h"

#include <ddraw.h>
#include <strings.h>
#include <windows.h>

#include <cstring>

namespace zsim {
namespace {

// One row of the lookup table. The address has lost its type, so whoever calls through it must
// cast it back to the function's exact signature and calling convention.
struct Export {
  const char* library;
  const char* name;
  void* address;
};

// The two names are turned into strings, and the second also names the function itself:
// EXPORT(kernel32, Sleep) becomes {"kernel32.dll", "Sleep", address of Sleep}.
#define EXPORT(library, name) \
  { #library ".dll", #name, reinterpret_cast < void*>(name) }

// Two user32 rows are written out by hand because the exported name differs from the function that
// answers it: GetWindowLongA leads to GetWindowLongPtrA, whose values are as wide as a pointer.
// The table is constant, so searching it needs no lock.
const Export exports[] = {
    EXPORT(kernel32, CloseHandle),
    EXPORT(kernel32, CreateMutexA),
    EXPORT(kernel32, DeleteCriticalSection),
    EXPORT(kernel32, EnterCriticalSection),
    EXPORT(kernel32, ExitProcess),
    EXPORT(kernel32, GetCurrentThreadId),
    EXPORT(kernel32, GetModuleFileNameA),
    EXPORT(kernel32, GetVersionExA),
    EXPORT(kernel32, GlobalAlloc),
    EXPORT(kernel32, GlobalFree),
    EXPORT(kernel32, GlobalMemoryStatus),
    EXPORT(kernel32, GlobalSize),
    EXPORT(kernel32, InitializeCriticalSection),
    EXPORT(kernel32, LeaveCriticalSection),
    EXPORT(kernel32, ReleaseMutex),
    EXPORT(kernel32, Sleep),
    EXPORT(kernel32, TlsAlloc),
    EXPORT(kernel32, TlsFree),
    EXPORT(kernel32, WaitForSingleObject),
    EXPORT(kernel32, lstrcmpiA),
    EXPORT(user32, CallWindowProcA),
    EXPORT(user32, ClientToScreen),
    EXPORT(user32, DefWindowProcA),
    EXPORT(user32, EnumDesktopWindows),
    EXPORT(user32, FillRect),
    EXPORT(user32, GetClassNameA),
    EXPORT(user32, GetClientRect),
    EXPORT(user32, GetDC),
    EXPORT(user32, GetForegroundWindow),
    EXPORT(user32, GetParent),
    EXPORT(user32, IsWindow),
    EXPORT(user32, ReleaseDC),
    EXPORT(user32, WindowFromDC),
    {"user32.dll", "GetWindowLongA", reinterpret_cast<void*>(GetWindowLongPtrA)},
    {"user32.dll", "SetWindowLongA", reinterpret_cast<void*>(SetWindowLongPtrA)},
    EXPORT(gdi32, CreateCompatibleDC),
    EXPORT(gdi32, CreateDIBSection),
    EXPORT(gdi32, DeleteDC),
    EXPORT(gdi32, DeleteObject),
    EXPORT(gdi32, DescribePixelFormat),
    EXPORT(gdi32, ExtEscape),
    EXPORT(gdi32, GdiFlush),
    EXPORT(gdi32, GetCurrentObject),
    EXPORT(gdi32, GetObjectA),
    EXPORT(gdi32, GetObjectType),
    EXPORT(gdi32, GetPixelFormat),
    EXPORT(gdi32, GetStockObject),
    EXPORT(gdi32, SelectObject),
    EXPORT(advapi32, RegCloseKey),
    EXPORT(advapi32, RegOpenKeyExA),
    EXPORT(advapi32, RegQueryValueExA),
    EXPORT(ddraw, DirectDrawCreate),
};

}  // namespace

void* find_system_export(const char* library, const char* name) {
  for (const Export& entry : exports) {
    // Library names match in any case but function names must match exactly: "GDI32.DLL" with
    // "DeleteDC" is found, with "deletedc" it is not.
    if (strcasecmp(entry.library, library) == 0 && std::strcmp(entry.name, name) == 0) return entry.address;
  }
  return nullptr;
}

}  // namespace zsim
