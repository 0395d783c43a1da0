// The lock page. Its bits are taken atomically and cleared by their holder alone.
#include "chip/hardware_lock.h"

#include "chip/command_buffer.h"
#include "chip/drawing_lock.h"
#include "chip/surface_lock.h"
#include "icd/visible_region.h"
#include "icd/win32.h"

namespace zephrel {

namespace {

// Two bits in a lock page shared between clients guard the chip's registers and its command
// buffer, and waiters spin on them with Sleep. hw_lock takes both and backs out unless the owner
// word still names this context's thread; hw_lock_lost writes that claim. What a context holds is
// kept in held_locks, which hw_unlock empties as it releases. Surface access takes the buffer bit
// alone and leaves revalidate in the owner word, displacing the claim that stood there.
constexpr uint32_t both_locks = LockPage::register_lock | LockPage::buffer_lock;

void take_both_locks(LockPage* page) {
  const std::atomic_ref bits(page->lock_bits);
  // Both bits are taken from a word of zero in one step, so no waiter holds one while it waits for
  // the other. A failed exchange overwrites free with what it saw, hence the reset.
  for (uint32_t free = 0; !bits.compare_exchange_strong(free, both_locks, std::memory_order_acquire); free = 0)
    Sleep(0);
}

void release_locks(LockPage* page, uint32_t held) {
  const std::atomic_ref bits(page->lock_bits);
  // No read-modify-write is needed: while the buffer bit is set, a waiter's exchange fails and its
  // fetch_or sets what is already set.
  bits.store(bits.load(std::memory_order_relaxed) & ~held, std::memory_order_release);
}

void take_buffer_lock(LockPage* page) {
  while (std::atomic_ref(page->lock_bits).fetch_or(LockPage::buffer_lock, std::memory_order_acquire) &
         LockPage::buffer_lock)
    Sleep(0);
  submit_left_commands();
  note_chip_work();  // another client's, for all we know
}

void release_buffer_lock(LockPage* page) {
  // Stored before the bit is cleared, so the next holder sees it.
  store_shared(page->owner, LockPage::revalidate);
  release_locks(page, LockPage::buffer_lock);
}

}  // namespace

bool hw_lock(GLContext* gc) {
  DeviceState& device = gc->device;
  take_both_locks(device.lock_page);
  // Compared only under the lock, since another client may change the owner until then.
  if (load_shared(device.lock_page->owner) == device.owner_thread && !device.commands.dropping) [[likely]] {
    device.held_locks = both_locks;
    return true;
  }
  release_locks(device.lock_page, both_locks);
  return false;
}

bool hw_lock_shared(GLContext* gc) { return !load_shared(gc->device.lock_page->foreign_owner) && hw_lock(gc); }

bool hw_lock_via_surface(GLContext* gc) {
  if (!hw_lock_shared(gc)) return false;
  if (drawable_check_position(gc->drawable)) return true;
  hw_unlock(gc);
  return false;
}

void hw_unlock(GLContext* gc) {
  LockPage* page = gc->device.lock_page;
  // Commands are flushed while the bits are still held if anyone else uses the chip; otherwise
  // they may stay behind and are noted for a later submit.
  if (load_shared(page->users) > 1 || load_shared(page->foreign_owner)) hw_flush(gc);
  note_left_commands(gc);
  release_locks(page, std::exchange(gc->device.held_locks, 0));
}

void hw_lock_lost(GLContext* gc) {
  store_shared(gc->device.lock_page->owner, gc->device.owner_thread);
  gc->device.registers_lost = true;
}

// A guard inside another, or inside a held drawing lock, neither takes nor releases.
LockPageGuard::LockPageGuard(GLContext* gc) : gc_(gc), outermost_(!gc->device.held_locks) {
  if (!outermost_) return;
  take_both_locks(gc->device.lock_page);
  gc->device.held_locks = both_locks;
  submit_left_commands(gc);
}

LockPageGuard::~LockPageGuard() {
  if (outermost_) hw_unlock(gc_);
}

BufferLock::BufferLock(LockPage* page) : page_(page) { take_buffer_lock(page); }
BufferLock::~BufferLock() { release_buffer_lock(page_); }

SurfaceLock::SurfaceLock(GLContext* gc) : gc_(gc) {
  DeviceState& device = gc->device;
  ++device.lock_depth;
  if (device.surface_lock_depth++ > 0) return;
  take_buffer_lock(device.lock_page);
  device.held_locks = LockPage::buffer_lock;
  device.commands.dropping = false;
}

SurfaceLock::~SurfaceLock() {
  DeviceState& device = gc_->device;
  --device.lock_depth;
  // With keep_ set the depths still fall, but the bit and held_locks stay as they are.
  if (--device.surface_lock_depth > 0 || keep_) return;
  hw_flush(gc_);
  device.held_locks = 0;
  release_buffer_lock(device.lock_page);
}

}  // namespace zephrel
