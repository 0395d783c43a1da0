// The geometry of zoomed images, in whole numbers: raster positions and zoom factors lie on the sub-pixel grid.
#include "pixel/zoom.h"

#include "base/math.h"
#include "base/rounding.h"
#include "gl/context.h"

namespace zephrel {
namespace {

constexpr int subpixels = 1 << subpixel_shift;
static_assert(subpixels * subpixel_step == 1);

// No window is nearly so large, and no product with a number of pixels can wrap.
constexpr float largest_zoom = 1 << 20;
constexpr double farthest = 1 << 30;

}  // namespace

int64_t to_subpixels(double coordinate) {
  return static_cast<int64_t>(math::floor(clamp_to(coordinate, -farthest, farthest) * subpixels + 0.5));
}

Rect flip_rows(const GLContext* gc, const Rect& rect) {
  const WindowState& window = gc->window;
  return window.y_inverted ? Rect{rect.x0, window.height - rect.y1, rect.x1, window.height - rect.y0} : rect;
}

int window_row(const GLContext* gc, int y) { return gc->window.y_inverted ? gc->window.height - 1 - y : y; }

Vec2 raster_origin(const GLContext* gc) {
  const Vec4& position = gc->raster_pos.vertex.window;
  return {position.x, to_window_y(gc, position.y)};
}

ZoomAxis::ZoomAxis(float raster, float zoom, const Interval& sources, const Interval& limits)
    : origin_(to_subpixels(raster)),
      step_(to_subpixels(clamp_to(zoom, -largest_zoom, largest_zoom))),
      sources_(sources) {
  const int64_t from = edge(sources.first), to = edge(sources.end);
  const int64_t low = std::max<int64_t>(std::min(from, to), limits.first);
  const int64_t high = std::min<int64_t>(std::max(from, to), limits.end);
  if (high <= low) return;
  count_ = static_cast<int>(high - low);
  start_ = static_cast<int>(step_ > 0 ? low : high - 1);
  sources_ = {source_of(0), source_of(count_ - 1) + 1};
}

// The first pixel whose centre is not before the source pixel's own first edge.
int64_t ZoomAxis::edge(int source) const { return (origin_ + source * step_ + (subpixels / 2 - 1)) >> subpixel_shift; }

int64_t ZoomAxis::reach(int source) const { return step_ > 0 ? edge(source) - start_ : start_ + 1 - edge(source); }

// By bisection, which spares the 32-bit build a 64-bit division.
int ZoomAxis::source_of(int n) const {
  Interval range = sources_;
  while (range.size() > 1) {
    const int middle = range.first + range.size() / 2;
    (reach(middle) <= n ? range.first : range.end) = middle;
  }
  return range.first;
}

void ZoomAxis::build_columns(int* columns, int count) const {
  int source = sources_.first;
  for (int n = 0; n < count; ++n) {
    while (reach(source + 1) <= n) ++source;
    columns[n] = source - sources_.first;
  }
}

Band ZoomAxis::band(int index) const {
  if (shrinks()) return {source_of(index), {position(index), position(index) + 1}};
  const int source = sources_.first + index;
  const int first = position(static_cast<int>(std::max<int64_t>(reach(source), 0)));
  const int last = position(static_cast<int>(std::min<int64_t>(reach(source + 1), count_)) - 1);
  return {source, {std::min(first, last), std::max(first, last) + 1}};
}

}  // namespace zephrel
