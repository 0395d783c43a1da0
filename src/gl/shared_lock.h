// The lock on what contexts share: name spaces, the objects in them, and the texture manager.
#pragma once

namespace zephrel {

// One for the process, and re-entrant. The order of locks is: driver_mutex, the lock page, this one, submit_lock.
// So its holder must never wait for the lock page or for driver_mutex: take the DrawingLock first.
class [[nodiscard]] SharedObjectsLock {
 public:
  SharedObjectsLock();
  ~SharedObjectsLock();
  SharedObjectsLock(const SharedObjectsLock&) = delete;
  SharedObjectsLock& operator=(const SharedObjectsLock&) = delete;
};

// At process attach and detach.
void shared_objects_lock_create();
void shared_objects_lock_destroy();

}  // namespace zephrel
