// The guards around everything that touches the chip or its buffers. They nest.
#pragma once

#include "gl/context.h"

namespace zephrel {

// While it is held, the chip has this context's registers and the window bias is in force. When it cannot be had,
// the caller draws nothing and reports nothing.
class [[nodiscard]] DrawingLock {
 public:
  explicit DrawingLock(GLContext* gc) : gc_(gc), held_(gc->device.lock_depth++ > 0 || gc->device.draw_acquire(gc)) {}
  ~DrawingLock() {
    if (held_ && gc_->device.lock_depth == 1) gc_->device.release(gc_);
    --gc_->device.lock_depth;
  }
  DrawingLock(const DrawingLock&) = delete;
  DrawingLock& operator=(const DrawingLock&) = delete;

  explicit operator bool() const { return held_; }

 private:
  GLContext* gc_;
  bool held_;
};

// The same for whoever draws no primitive, and may need other buffers than drawing does: `kinds` names every one.
class [[nodiscard]] BufferReadLock {
 public:
  BufferReadLock(GLContext* gc, BufferKinds kinds)
      : gc_(gc), held_(gc->device.lock_depth++ > 0 || gc->device.read_acquire(gc, kinds)) {}
  ~BufferReadLock() {
    if (held_ && gc_->device.lock_depth == 1) gc_->device.release(gc_);
    --gc_->device.lock_depth;
  }
  BufferReadLock(const BufferReadLock&) = delete;
  BufferReadLock& operator=(const BufferReadLock&) = delete;

  explicit operator bool() const { return held_; }

 private:
  GLContext* gc_;
  bool held_;
};

// The lock page alone, for work on video memory that needs neither buffers nor registers. It cannot be refused, and
// the chip stays with its owner. It may stand inside the other guards, but none of them inside it.
class [[nodiscard]] LockPageGuard {
 public:
  explicit LockPageGuard(GLContext* gc);
  ~LockPageGuard();
  LockPageGuard(const LockPageGuard&) = delete;
  LockPageGuard& operator=(const LockPageGuard&) = delete;

 private:
  GLContext* gc_;
  bool outermost_;
};

inline BufferKinds kinds_of(const GLContext* gc, AccessTarget target) {
  if (target == AccessTarget::both) return gc->device.draw_kinds | gc->device.read_kinds;
  return target == AccessTarget::draw_buffer ? gc->device.draw_kinds : gc->device.read_kinds;
}

// The processor's turn, inside either lock: the chip is idle, and the BufferObjects of the target colour buffers
// and of the given kinds describe memory that the processor can reach.
class [[nodiscard]] BufferAccess {
 public:
  BufferAccess(GLContext* gc, BufferKinds kinds, AccessTarget target = AccessTarget::draw_buffer) {
    gc->procs.begin_buffer_access(gc, kinds | kinds_of(gc, target));
  }
  BufferAccess(const BufferAccess&) = delete;
  BufferAccess& operator=(const BufferAccess&) = delete;
};

// Both in one, for the pixel paths.
class [[nodiscard]] FrameBufferAccess : public BufferReadLock {
 public:
  FrameBufferAccess(GLContext* gc, BufferKinds kinds, AccessTarget target)
      : BufferReadLock(gc, kinds | kinds_of(gc, target)) {
    if (*this) gc->procs.begin_buffer_access(gc, kinds | kinds_of(gc, target));
  }
};

}  // namespace zephrel
