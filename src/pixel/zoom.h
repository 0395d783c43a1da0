// Where a zoomed image lands, one axis at a time. All of it counts as the application does, from the bottom left.
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/vec.h"

namespace zephrel {

struct GLContext;

// A coordinate in sub-pixel steps. The rounding also takes out the error of the vertex transform, which would
// otherwise move an image at a whole coordinate by a pixel.
int64_t to_subpixels(double coordinate);
inline constexpr int subpixel_shift = 11;

// From window coordinates to the application's, and back.
Rect flip_rows(const GLContext* gc, const Rect& rect);
int window_row(const GLContext* gc, int y);
Vec2 raster_origin(const GLContext* gc);

// The whole numbers with first <= i < end.
struct Interval {
  int first, end;

  constexpr int size() const { return end - first; }
  constexpr bool empty() const { return end <= first; }
  constexpr bool meets(const Interval& other) const { return first < other.end && other.first < end; }
};

// Which of `size` pixels that begin at `start` lie within the limits.
constexpr Interval visible_part(int64_t start, int size, const Interval& limits) {
  const auto cut = [&](int limit) { return static_cast<int>(std::clamp<int64_t>(limit - start, 0, size)); };
  return {cut(limits.first), cut(limits.end)};
}

// A source row and the destination rows that show it.
struct Band {
  int source;
  Interval rows;
};

// A destination pixel shows the source pixel that covers its centre. The visible ones are numbered from 0, in the
// direction of the zoom.
class ZoomAxis {
 public:
  ZoomAxis(float raster, float zoom, const Interval& sources, const Interval& limits);

  int count() const { return count_; }
  int sign() const { return step_ > 0 ? 1 : -1; }
  bool zoomed() const { return step_ * sign() != 1 << subpixel_shift; }
  bool shrinks() const { return step_ * sign() < 1 << subpixel_shift; }
  int position(int n) const { return start_ + n * sign(); }
  int first_source() const { return sources_.first; }

  // For the first `count` visible pixels, their source pixel less the first one.
  void build_columns(int* columns, int count) const;

  // In the order of their source rows. None is empty.
  int band_count() const { return shrinks() ? count_ : sources_.size(); }
  Band band(int index) const;

 private:
  int64_t edge(int source) const;
  // The number of the first destination pixel that shows this source pixel or a later one.
  int64_t reach(int source) const;
  int source_of(int n) const;

  int64_t origin_, step_;  // in sub-pixel steps
  Interval sources_;
  int start_ = 0, count_ = 0;
};

}  // namespace zephrel
