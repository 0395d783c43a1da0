// Submitting commands, and waiting for the chip.
#include "chip/command_buffer.h"

#include <algorithm>

#include "chip/chip.h"
#include "chip/drawing_lock.h"
#include "chip/kernel.h"
#include "chip/registers.h"
#include "icd/win32.h"

namespace zephrel {

namespace {

constinit CRITICAL_SECTION submit_lock{};

class [[nodiscard]] SubmitLock {
 public:
  SubmitLock() { EnterCriticalSection(&submit_lock); }
  ~SubmitLock() { LeaveCriticalSection(&submit_lock); }
};

constinit std::atomic<GLContext*> context_with_left_commands{nullptr};

// How often the chip was given work, and how much of that it is known to have done.
constinit std::atomic<uint32_t> work_given{0}, work_done{0};

// Any context may have lost them, and every context that draws with a texture must see it.
constinit std::atomic<bool> blits_lost{false};

// Where a buffer is lost, what the chip saw last is not known.
void drop_commands(GLContext* gc) {
  CommandBuffer& commands = gc->device.commands;
  commands.write = commands.start;
  commands.open_run = commands.start;
  commands.dropping = true;
  if (std::exchange(commands.carries_blits, false)) blits_lost.store(true, std::memory_order_release);
}

void send_commands(GLContext* gc) {
  CommandBuffer& commands = gc->device.commands;
  if (commands.write == commands.start) return;
  // The chip follows a run from one buffer into the next.
  const bool run_left_open = commands.open_run == commands.write;
  if (commands.dropping || !hardware_enabled || !escape_submit(gc)) return drop_commands(gc);
  commands.open_run = run_left_open ? commands.start : nullptr;
  commands.carries_blits = false;
  note_chip_work();
}

void send_left_commands(GLContext* gc) {
  send_commands(gc);
  context_with_left_commands.store(nullptr, std::memory_order_release);
}

}  // namespace

void submit_lock_create() { InitializeCriticalSection(&submit_lock); }

void submit_lock_destroy() {
  DeleteCriticalSection(&submit_lock);
  context_with_left_commands = nullptr;
  blits_lost = false;
}

void cmd_buffer_submit(GLContext* gc) {
  SubmitLock lock;
  send_commands(gc);
}

void note_left_commands(GLContext* gc) {
  const CommandBuffer& commands = gc->device.commands;
  context_with_left_commands.store(commands.write != commands.start ? gc : nullptr, std::memory_order_release);
}

void submit_left_commands(const GLContext* except) {
  SubmitLock lock;
  if (GLContext* gc = context_with_left_commands; gc && gc != except) send_left_commands(gc);
}

void drop_left_commands() {
  SubmitLock lock;
  if (GLContext* gc = context_with_left_commands.exchange(nullptr, std::memory_order_acq_rel)) drop_commands(gc);
}

void hw_flush(GLContext* gc) {
  if (gc->device.held_locks) {
    if (gc->device.commands.write != gc->device.commands.start) cmd_buffer_submit(gc);
  } else if (context_with_left_commands.load(std::memory_order_acquire) == gc) {
    SubmitLock lock;
    if (context_with_left_commands == gc) send_left_commands(gc);
  }
}

void note_chip_work() { ++work_given; }

bool some_blits_lost() { return blits_lost.load(std::memory_order_acquire); }

bool take_lost_blits() { return blits_lost.exchange(false, std::memory_order_acq_rel); }

void escape_wait_idle(GLContext* gc) {
  const uint32_t given = work_given.load(std::memory_order_acquire);
  if (given != work_done.load(std::memory_order_acquire) && escape_idle(gc)) work_done = given;
}

void device_wait_idle(GLContext* gc) {
  constexpr uint32_t wait_for_engines = 0xC0030000, sync_register = 0xB0;
  constexpr uint32_t sequence[] = {no_operation, wait_for_engines, register_write_header(sync_register, 1), 0};
  if (const BufferReadLock lock{gc, {}}) {
    cmd_buffer_write(gc, sequence);
    cmd_buffer_submit(gc);
    escape_wait_idle(gc);
  }
}

}  // namespace zephrel
