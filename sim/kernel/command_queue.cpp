// Feeds the chip, as late as it can.
#include "kernel/command_queue.h"

#include "machine.h"

namespace zsim {
namespace {

// Holds submitted buffers back and runs them in order at a drain, or when 256 already wait.
constexpr size_t queue_length = 256;

}  // namespace

void CommandQueue::submit(std::span<const uint32_t> commands) {
  ++submissions_;
  words_ += commands.size();
  if (recording_) recorded_.insert(recorded_.end(), commands.begin(), commands.end());
  // Discarded commands never enter the queue; those already waiting still run at the next drain.
  if (discarding_) return chip_.discard(commands);
  if (waiting_.size() == queue_length) drain();
  waiting_.emplace_back(commands.begin(), commands.end());
}

void CommandQueue::drain() {
  for (const std::vector<uint32_t>& commands : waiting_) chip_.execute(commands);
  waiting_.clear();
}

void CommandQueue::fault(const std::string& what) { zsim::fault("chip: " + what); }

}  // namespace zsim
