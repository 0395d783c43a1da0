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
    if (held_ && gc_->device.lock_depth == 1) gc_->device.draw_release(gc_);
    --gc_->device.lock_depth;
  }
  DrawingLock(const DrawingLock&) = delete;
  DrawingLock& operator=(const DrawingLock&) = delete;

  explicit operator bool() const { return held_; }

 private:
  GLContext* gc_;
  bool held_;
};

// The processor's turn, inside a DrawingLock: the chip is idle, and the BufferObjects of the target colour buffers
// and of the given kinds describe memory that the processor can reach.
class [[nodiscard]] BufferAccess {
 public:
  BufferAccess(GLContext* gc, BufferKinds kinds, AccessTarget target = AccessTarget::draw_buffer) : gc_(gc) {
    gc->procs.begin_buffer_access(gc, kinds, target);
    gc->procs.flush(gc);
    gc->procs.wait_idle(gc);
  }
  ~BufferAccess() { gc_->procs.end_buffer_access(gc_); }
  BufferAccess(const BufferAccess&) = delete;
  BufferAccess& operator=(const BufferAccess&) = delete;

 private:
  GLContext* gc_;
};

// Both in one, for the pixel paths, which may need other buffers than drawing does: `kinds` names every one.
class [[nodiscard]] FrameBufferAccess {
 public:
  FrameBufferAccess(GLContext* gc, BufferKinds kinds, AccessTarget target)
      : gc_(gc), kinds_(kinds), held_(gc->device.lock_depth++ > 0 || gc->device.read_acquire(gc, kinds)) {
    if (!held_) return;
    gc->procs.begin_buffer_access(gc, kinds, target);
    gc->procs.flush(gc);
    gc->procs.wait_idle(gc);
  }
  ~FrameBufferAccess() {
    if (held_) gc_->procs.end_buffer_access(gc_);
    if (held_ && gc_->device.lock_depth == 1) gc_->device.read_release(gc_, kinds_);
    --gc_->device.lock_depth;
  }
  FrameBufferAccess(const FrameBufferAccess&) = delete;
  FrameBufferAccess& operator=(const FrameBufferAccess&) = delete;

  explicit operator bool() const { return held_; }

 private:
  GLContext* gc_;
  BufferKinds kinds_;
  bool held_;
};

}  // namespace zephrel
