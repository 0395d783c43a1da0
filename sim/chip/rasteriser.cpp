// Scan conversion, row by row, from corners snapped to 1/256 of a pixel.
#include "chip/rasteriser.h"

#include <algorithm>
#include <cmath>

namespace zsim::chip {
namespace {

constexpr double subpixels = 256;
// A pixel is sampled this far below its whole coordinates, so one on a level edge belongs to the triangle below.
constexpr double sample_drop = 0x1p-11;

double snap(float coordinate) { return std::rint(coordinate * subpixels) / subpixels; }

// The first whole coordinate beyond an edge, kept within first to last + 1.
int first_beyond(double edge, int first, int last) {
  if (edge < first) return first;
  return edge < last ? int(edge) + 1 : last + 1;
}

// Two triangles must get the same answer for the edge that they share. On the x87, two inlined copies might not.
[[gnu::noinline]] double edge_x(double top_x, double top_y, double bottom_x, double bottom_y, int y) {
  const volatile double x = top_x + (y - top_y) * (bottom_x - top_x) / (bottom_y - top_y);
  return x;
}

}  // namespace

TriangleSetup::TriangleSetup(const Triangle& triangle) {
  for (int i = 0; i < 3; ++i) corners_[i] = {snap(triangle[i].x), snap(triangle[i].y) - sample_drop};
  const auto& [a, b, c] = corners_;
  area_ = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

bool TriangleSetup::survives(Cull cull) const {
  if (!std::isfinite(area_) || area_ == 0) return false;
  return cull != Cull::all && cull != (area_ > 0 ? Cull::clockwise : Cull::counter_clockwise);
}

Plane TriangleSetup::plane(double at_first, double at_second, double at_third) const {
  if (at_first == at_second && at_first == at_third) return {at_first};
  const auto& [a, b, c] = corners_;
  const double to_second = at_second - at_first, to_third = at_third - at_first;
  const double per_x = (to_second * (c.y - a.y) - to_third * (b.y - a.y)) / area_;
  const double per_y = (to_third * (b.x - a.x) - to_second * (c.x - a.x)) / area_;
  return {at_first - per_x * a.x - per_y * a.y, per_x, per_y};
}

void TriangleSetup::scan(const Scissor& scissor, const std::function<void(Span)>& fill) const {
  if (scissor.right < scissor.left || scissor.bottom < scissor.top) return;
  std::array<Point, 3> sorted = corners_;
  std::ranges::sort(sorted, {}, &Point::y);
  const auto& [top, middle, bottom] = sorted;
  const auto crossing = [&scissor](Point from, Point to, int y) {
    return first_beyond(edge_x(from.x, from.y, to.x, to.y, y), scissor.left, scissor.right);
  };

  const int end = first_beyond(bottom.y, scissor.top, scissor.bottom);
  for (int y = first_beyond(top.y, scissor.top, scissor.bottom); y < end; ++y) {
    const int on_long_edge = crossing(top, bottom, y);
    const int on_short_edge = y <= middle.y ? crossing(top, middle, y) : crossing(middle, bottom, y);
    const auto [left, right] = std::minmax(on_long_edge, on_short_edge);
    if (left < right) fill({left, y, right - left});
  }
}

}  // namespace zsim::chip
