// What a DirectDraw lock hands out: an alias of a surface's memory that lives from the first Lock to the last Unlock,
// and lies elsewhere each time. An address kept past its Unlock reaches an inaccessible page, and is a fault.
#pragma once

#include <cstdint>

#include "kernel/mapping.h"

namespace zsim {

class LockView {
 public:
  // The memory must be showable, and outlive the view.
  explicit LockView(const Mapping& memory);
  ~LockView();
  LockView(const LockView&) = delete;
  LockView& operator=(const LockView&) = delete;

  // Counted. The first opens a view of the memory, in the other place than the last one.
  void lock();
  void unlock();
  bool is_locked() const { return locks_ != 0; }

  // Of a byte of the memory, while locked.
  uint8_t* address_of(const uint8_t* stored) const { return places_[current_].bytes() + (stored - memory_.bytes()); }
  // Either place, open or not.
  bool holds(uint32_t address) const { return places_[0].holds(address) || places_[1].holds(address); }

 private:
  const Mapping& memory_;
  Mapping places_[2];
  int current_ = 1;
  unsigned locks_ = 0;
};

// Makes a stray access through a closed view a fault, after which the access goes to a page of its own. Other
// accesses go on to whatever handled them before.
void watch_lock_views();

}  // namespace zsim
