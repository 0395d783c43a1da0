// Triangle set-up and scan conversion: which pixels a triangle covers, and its values at each.
#pragma once

#include <functional>

#include "chip/registers.h"
#include "chip/vertex_packet.h"

namespace zsim::chip {

// A value across a triangle. One that is the same at all three vertices comes out exactly.
struct Plane {
  double at_origin = 0, per_x = 0, per_y = 0;

  double at(double x, double y) const { return at_origin + per_x * x + per_y * y; }
};

struct Span {
  int x, y, count;
};

class TriangleSetup {
 public:
  explicit TriangleSetup(const Triangle& triangle);

  // False also for a triangle without area, or with a corner that is no finite point.
  bool survives(Cull cull) const;

  Plane plane(double at_first, double at_second, double at_third) const;

  // A pixel is sampled at its whole coordinates, and covered when left < x <= right and top < y <= bottom.
  void scan(const Scissor& scissor, const std::function<void(Span)>& fill) const;

 private:
  struct Point {
    double x, y;
  };

  std::array<Point, 3> corners_;
  double area_;  // doubled; positive when the corners run clockwise on the screen
};

}  // namespace zsim::chip
