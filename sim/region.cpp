// Region arithmetic.
#include "region.h"

#include <cstring>
#include <utility>

namespace zsim {

// The lists are compared in order, so the same area cut up differently is unequal. RECT has no
// operator==; containment both ways means four equal edges.
bool Region::operator==(const Region& other) const {
  return std::ranges::equal(rects_, other.rects_,
                            [](const RECT& a, const RECT& b) { return contains(a, b) && contains(b, a); });
}

void Region::append(const RECT& rect) {
  if (!is_empty(rect)) rects_.push_back(rect);
}

// What remains of each rectangle is a full-width strip above the cut, the pieces left and right of
// it, and a strip below. {0,0,10,10} less {2,3,5,7} leaves {0,0,10,3}, {0,3,2,7}, {5,3,10,7} and
// {0,7,10,10}.
void Region::subtract(const RECT& hole) {
  for (const RECT& rect : std::exchange(rects_, {})) {
    const RECT cut = intersection(rect, hole);
    if (is_empty(cut)) {
      append(rect);
      continue;
    }
    append({rect.left, rect.top, rect.right, cut.top});
    append({rect.left, cut.top, cut.left, cut.bottom});
    append({cut.right, cut.top, rect.right, cut.bottom});
    append({rect.left, cut.bottom, rect.right, rect.bottom});
  }
}

Region Region::intersected(const Region& other) const {
  Region result;
  for (const RECT& a : rects_) {
    for (const RECT& b : other.rects_) result.append(intersection(a, b));
  }
  return result;
}

void Region::write_data(RGNDATA* data) const {
  // Starting from the first rectangle keeps the point (0, 0) from stretching the bounds.
  RECT bounds = rects_.empty() ? RECT{} : rects_.front();
  char* out = reinterpret_cast<char*>(data) + sizeof(RGNDATAHEADER);
  for (const RECT& rect : rects_) {
    bounds = {std::min(bounds.left, rect.left), std::min(bounds.top, rect.top), std::max(bounds.right, rect.right),
              std::max(bounds.bottom, rect.bottom)};
    std::memcpy(out, &rect, sizeof rect);
    out += sizeof rect;
  }
  const DWORD count = rects_.size();
  // The size counts the rectangles alone, without the header.
  const RGNDATAHEADER header{sizeof header, RDH_RECTANGLES, count, count * DWORD{sizeof(RECT)}, bounds};
  std::memcpy(data, &header, sizeof header);
}

}  // namespace zsim
