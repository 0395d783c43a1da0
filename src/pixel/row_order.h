// The order in which a copy must take its rows so that none is overwritten before it has been read.
//
// Somewhere lies a row that would land on itself. A magnifying copy moves every other row away from it, so the
// outermost rows go first; a shrinking copy moves them toward it, so the innermost do. In a mirrored copy the two
// walks write on each other's side, and their next rows may trade places: then both are read before either is written.
#pragma once

#include "pixel/zoom.h"

namespace zephrel {

// Calls `copy(band, partner)` until all are done; the partner is usually null. Source row 0 is row `bottom` of the
// buffer.
template <class Copy>
void copy_pixels_ordered(const ZoomAxis& rows, int bottom, Copy copy) {
  const int count = rows.band_count();
  const auto source_row = [&](int band) { return bottom + rows.band(band).source; };
  const auto spoils = [&](int band, const Interval& unread) {
    return !unread.empty() && rows.band(band).rows.meets({source_row(unread.first), source_row(unread.end - 1) + 1});
  };
  const auto copy_pair = [&](int band, int other) {
    const Band partner = rows.band(other);
    copy(rows.band(band), &partner);
  };

  if (!rows.shrinks()) {
    for (int front = 0, back = count - 1; front <= back;) {
      if (!spoils(front, {front + 1, back + 1})) {
        copy(rows.band(front++), nullptr);
      } else if (!spoils(back, {front, back})) {
        copy(rows.band(back--), nullptr);
      } else {
        copy_pair(front++, back--);
      }
    }
    return;
  }

  int crossing = 0;
  while (crossing < count && source_row(crossing) < rows.position(crossing)) ++crossing;
  for (int front = crossing, back = crossing - 1; front < count || back >= 0;) {
    if (front < count && !spoils(front, {0, back + 1})) {
      copy(rows.band(front++), nullptr);
    } else if (!spoils(back, {front, count})) {
      copy(rows.band(back--), nullptr);
    } else {
      copy_pair(front++, back--);
    }
  }
}

}  // namespace zephrel
