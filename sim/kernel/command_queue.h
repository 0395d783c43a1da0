// Submitted command buffers, which wait here until something must see their result.
#pragma once

#include <utility>
#include <vector>

#include "chip/chip.h"
#include "kernel/video_memory.h"

namespace zsim {

// Copies each submitted buffer and delays its execution, so that whoever needs the chip's results
// must call drain first. While the chip executes, it calls back through the privately inherited
// ChipBus to find surfaces and bytes in video memory and to report faults.
class CommandQueue : private ChipBus {
 public:
  explicit CommandQueue(const VideoMemory& memory) : memory_(memory), chip_(*this) {}

  void submit(std::span<const uint32_t> commands);
  void drain();

  void set_discarding(bool on) { discarding_ = on; }
  void set_recording(bool on) { recording_ = on; }
  std::vector<uint32_t> take_recording() { return std::exchange(recorded_, {}); }

  uint64_t submissions() const { return submissions_; }
  uint64_t words() const { return words_; }
  // Counts what the chip has handled, so it can lag behind submissions() until a drain.
  uint64_t triangles() const { return chip_.triangles(); }

 private:
  std::optional<SurfaceView> surface_at(uint32_t offset) override { return memory_.surface_at(offset); }
  std::span<uint8_t> memory_at(uint32_t address) override { return memory_.memory_at(address); }
  void fault(const std::string& what) override;

  // Only referenced, so it must outlive the queue.
  const VideoMemory& memory_;
  Chip chip_;
  std::vector<std::vector<uint32_t>> waiting_;
  std::vector<uint32_t> recorded_;
  bool discarding_ = false, recording_ = false;
  uint64_t submissions_ = 0, words_ = 0;
};

}  // namespace zsim
