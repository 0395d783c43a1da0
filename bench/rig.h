// A booted machine with a window and a context, ready to run one workload.
#pragma once

#include "workload.h"

namespace bench {

class Rig {
 public:
  explicit Rig(const Workload& workload);
  ~Rig();
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  int units() const { return step_.units; }
  void step() const { step_.run(); }

  unsigned allocations_of_a_step() const;
  bool failed() const { return glGetError() != GL_NO_ERROR || zsim_counters().faults != 0; }

 private:
  void* dc_;
  void* context_;
  Step step_;
};

// Of system memory, for a context that has drawn.
size_t bytes_of_a_context();

}  // namespace bench
