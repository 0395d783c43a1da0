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

  // The last colour that came in a form which keeps floats, and whether a packed one has come since.
  Color color{1, 1, 1, 1};
  bool color_is_stale = false;
};

constexpr Color current_color(const CurrentAttributes& current) {
  return current.color_is_stale ? unpack_color(current.packed_color) * (1.0f / color_max) : current.color;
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
