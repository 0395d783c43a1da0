// Thread ids, thread-local indexes, mutexes and critical sections.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <set>
#include <thread>

#include "win32/system.h"

namespace zsim {
namespace {

// The owner means something only while depth is above 0; at 0 the lock is free, whatever owner
// says.
struct RecursiveLock {
  DWORD owner = 0;
  unsigned depth = 0;
};

struct {
  std::map<const void*, RecursiveLock> locks;  // mutexes by handle, critical sections by address
  std::set<DWORD> tls_indexes;
  unsigned free_tls_indexes = 64;
} threads;

// Shared by all locks, so a release wakes every waiter and each checks its own lock again.
std::condition_variable lock_released;

RecursiveLock* find_lock(const void* key, const char* caller) {
  const auto found = threads.locks.find(key);
  if (found != threads.locks.end()) return &found->second;
  fault(std::string(caller) + " on a lock that does not exist");
  return nullptr;
}

bool wait_and_take(const void* key, const char* caller) {
  MachineLock guard;
  const DWORD self = GetCurrentThreadId();
  // The lock is looked up afresh after each wait, because destroy may have erased it meanwhile and
  // an old pointer would dangle. In that case the wait ends with false.
  while (RecursiveLock* lock = find_lock(key, caller)) {
    // The owner may take its lock again; every taking needs a release.
    if (lock->depth == 0 || lock->owner == self) {
      *lock = {self, lock->depth + 1};
      return true;
    }
    lock_released.wait(guard);
  }
  return false;
}

bool acquire(const void* key, const char* caller) {
  const bool taken = wait_and_take(key, caller);
  race_detector::note_acquired(key);
  return taken;
}

bool release(const void* key, const char* caller) {
  // The detector is told before the lock is let go, so that it hears of this release before
  // another thread's acquisition.
  race_detector::note_releasing(key);
  MachineLock guard;
  RecursiveLock* lock = find_lock(key, caller);
  if (!lock) return false;
  if (lock->depth == 0 || lock->owner != GetCurrentThreadId()) {
    fault(std::string(caller) + " by a thread that does not hold the lock");
    return false;
  }
  // Waiters are woken only at the outermost release: a lock taken twice is still held after the
  // first.
  if (--lock->depth == 0) lock_released.notify_all();
  return true;
}

bool destroy(const void* key, const char* caller) {
  MachineLock guard;
  const RecursiveLock* lock = find_lock(key, caller);
  if (!lock) return false;
  if (lock->depth != 0) fault(std::string(caller) + " on a lock that is held");
  threads.locks.erase(key);
  // Threads waiting for this lock must wake to find it gone, or they could sleep for ever.
  lock_released.notify_all();
  return true;
}

}  // namespace

void reset_threads() { threads = {}; }

void report_thread_leaks(LeakReport& report) {
  report.add(threads.locks.size(), "mutexes and critical sections");
  report.add(threads.tls_indexes.size(), "thread-local indexes");
}

// Takes no MachineLock itself, so nothing may change the table during the call.
bool thread_holds_a_lock() {
  for (const auto& [key, lock] : threads.locks) {
    if (lock.depth != 0 && lock.owner == GetCurrentThreadId()) return true;
  }
  return false;
}

void set_free_tls_indexes(unsigned count) {
  MachineLock lock;
  // This is the number still to be had, whatever is already allocated.
  threads.free_tls_indexes = count;
}

}  // namespace zsim

using namespace zsim;

__thread void* system_gl_driver_word;

DWORD WINAPI GetCurrentThreadId() {
  static std::atomic<DWORD> next_id = 0x100;
  // A thread gets its number at its first call and keeps it. Numbers count up from 0x100, clear of
  // the 0 that a fresh RecursiveLock has as owner.
  thread_local const DWORD id = next_id++;
  return id;
}

void WINAPI Sleep(DWORD milliseconds) {
  // Nothing on this machine gets better with time, so a long sleep is cut short.
  if (milliseconds == 0) return std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

DWORD WINAPI TlsAlloc() {
  MachineLock lock;
  if (threads.free_tls_indexes == 0) return TLS_OUT_OF_INDEXES;
  --threads.free_tls_indexes;
  // The search takes the lowest unused index: with 0, 1 and 3 in use it gives 2.
  DWORD index = 0;
  while (!threads.tls_indexes.insert(index).second) ++index;
  return index;
}

BOOL WINAPI TlsFree(DWORD index) {
  MachineLock lock;
  if (!threads.tls_indexes.erase(index)) {
    fault("TlsFree of an index that is not allocated");
    return FALSE;
  }
  ++threads.free_tls_indexes;
  return TRUE;
}

HANDLE WINAPI CreateMutexA(SECURITY_ATTRIBUTES*, BOOL owned, LPCSTR) {
  MachineLock lock;
  const HANDLE mutex = new_handle<HANDLE>();
  // An owned mutex starts at depth 1, held by its creator. The name is ignored, so two mutexes of
  // one name are separate.
  threads.locks[mutex] = {GetCurrentThreadId(), owned ? 1u : 0u};
  return mutex;
}

// The timeout is ignored: the call waits until the mutex is free or destroyed, and never gives
// WAIT_TIMEOUT.
DWORD WINAPI WaitForSingleObject(HANDLE mutex, DWORD) { return acquire(mutex, __func__) ? WAIT_OBJECT_0 : WAIT_FAILED; }
BOOL WINAPI ReleaseMutex(HANDLE mutex) { return release(mutex, __func__); }
// Mutexes are the only handles that can be closed here; any other is a fault.
BOOL WINAPI CloseHandle(HANDLE mutex) { return destroy(mutex, __func__); }

void WINAPI InitializeCriticalSection(CRITICAL_SECTION* section) {
  MachineLock lock;
  *section = {};
  // The section is known by its address, so it must stay where it is until it is deleted.
  if (!threads.locks.try_emplace(section).second) fault("a critical section was initialised twice");
}

void WINAPI EnterCriticalSection(CRITICAL_SECTION* section) { acquire(section, __func__); }
void WINAPI LeaveCriticalSection(CRITICAL_SECTION* section) { release(section, __func__); }
void WINAPI DeleteCriticalSection(CRITICAL_SECTION* section) { destroy(section, __func__); }
