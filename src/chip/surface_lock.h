// The guards around changes to buffers and surfaces, which no context of any thread may be drawing into meanwhile.
#pragma once

#include "gl/context.h"
#include "icd/process.h"

namespace zephrel {

// The buffer bit of the lock page, for a thread that has driver_mutex. Afterwards every context maps its buffers anew.
class [[nodiscard]] BufferLock {
 public:
  explicit BufferLock(LockPage* page);
  ~BufferLock();
  BufferLock(const BufferLock&) = delete;
  BufferLock& operator=(const BufferLock&) = delete;

 private:
  LockPage* page_;
};

// The lock order allows it unless the context is inside a drawing lock.
inline bool can_lock_surfaces(const GLContext* gc) {
  return !gc->device.held_locks || gc->device.surface_lock_depth > 0;
}

// driver_mutex and the buffer bit, for a context. It nests, and a DrawingLock inside it acquires nothing.
class [[nodiscard]] SurfaceLock {
 public:
  explicit SurfaceLock(GLContext* gc);
  ~SurfaceLock();
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;

  // The buffer bit passes to the drawing lock that is being acquired.
  void keep_lock_page() { keep_ = true; }

 private:
  DriverLock mutex_;
  GLContext* gc_;
  bool keep_ = false;
};

}  // namespace zephrel
