// Evaluating the enabled maps at one place, and sending the result down the vertex path.
#pragma once

#include <array>
#include <cstdint>

#include "base/flags.h"

namespace zephrel {

struct GLContext;

struct EvaluatedPoint {
  enum class Has : uint32_t { color = 0x1, normal = 0x2, texcoord = 0x4, vertex3 = 0x8, vertex4 = 0x10 };
  using Values = std::array<float, 4>;

  Flags<Has> has;
  Values color, normal, texcoord, vertex;
};

EvaluatedPoint eval_map1_point(const GLContext* gc, float u);
EvaluatedPoint eval_map2_point(const GLContext* gc, float u, float v);

// Leaves the current attributes as they were.
void eval_issue_point(GLContext* gc, const EvaluatedPoint& point);

}  // namespace zephrel
