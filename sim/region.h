// Rectangles, and regions as lists of rectangles that do not overlap.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

namespace zsim {

// The right and bottom edges lie outside the rectangle, so {2,0,5,1} is three wide.
constexpr int width_of(const RECT& rect) { return rect.right - rect.left; }
constexpr int height_of(const RECT& rect) { return rect.bottom - rect.top; }
constexpr bool is_empty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

constexpr RECT moved(const RECT& rect, int dx, int dy) {
  return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

// Rectangles that do not meet give an inverted result, which is_empty recognises: {0,0,4,4} and
// {6,0,9,4} give {6,0,4,4}. Check that before using its width.
constexpr RECT intersection(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

constexpr bool contains(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// No rectangle in the list is empty, because append drops those, and none overlap: subtract only
// cuts pieces out of what is there, and intersected pairs up two lists that are already free of
// overlaps.
class Region {
 public:
  Region() = default;
  explicit Region(const RECT& rect) { append(rect); }

  const std::vector<RECT>& rects() const { return rects_; }
  bool operator==(const Region& other) const;

  void subtract(const RECT& hole);
  Region intersected(const Region& other) const;

  // The region as an RGNDATA.
  DWORD data_size() const { return sizeof(RGNDATAHEADER) + rects_.size() * sizeof(RECT); }
  // The buffer must hold at least data_size() bytes.
  void write_data(RGNDATA* data) const;

 private:
  void append(const RECT& rect);

  std::vector<RECT> rects_;
};

}  // namespace zsim
