// The lock on what contexts share is one critical section.
#include "gl/shared_lock.h"

#include <windows.h>

namespace zephrel {

namespace {

CRITICAL_SECTION shared_objects;

}  // namespace

SharedObjectsLock::SharedObjectsLock() { EnterCriticalSection(&shared_objects); }
SharedObjectsLock::~SharedObjectsLock() { LeaveCriticalSection(&shared_objects); }

void shared_objects_lock_create() { InitializeCriticalSection(&shared_objects); }
void shared_objects_lock_destroy() { DeleteCriticalSection(&shared_objects); }

}  // namespace zephrel
