// The current vertex attributes and the raster position: the group of GL_CURRENT_BIT.
#pragma once

#include "base/vec.h"
#include "gl/api/types.h"
#include "gl/limits.h"
#include "pipeline/raster_vertex.h"

namespace zephrel {

struct GLContext;

struct CurrentAttributes {
  Vec4 texcoord{0, 0, 0, 1};
  Vec3 normal{0, 0, 1};
  float fog_coord = 0;
  float index = 1;
  GLboolean edge_flag = GL_TRUE;

  // Always the last colour given.
  PackedColor packed_color = 0xFFFFFFFF;

  // The last colour that came in a form which keeps floats, and what it packed to. The packed entries write
  // neither, so `color` is current only while the two packed words agree: see current_color().
  Color color{1, 1, 1, 1};
  PackedColor color_as_packed = 0xFFFFFFFF;
};

constexpr Color current_color(const CurrentAttributes& current) {
  if (current.packed_color == current.color_as_packed) return current.color;
  return unpack_color(current.packed_color) * (1.0f / color_max);
}

struct RasterPosition {
  RasterVertex vertex{.window = {0, 0, 0, 1},
                      .clip_w = 1,
                      .texcoord = {0, 0, 0, 1},
                      .fog = 1,
                      .color = {color_max, color_max, color_max, color_max},
                      .secondary = {}};
  float distance = 0;  // what fog is computed from
  bool valid = true;
};

}  // namespace zephrel
