// What state commands leave for validation to do, and what validation leaves for the software rasteriser.
#pragma once

#include <cstdint>

#include "base/flags.h"

namespace zephrel {

enum class BeginState : uint32_t { outside = 0, inside = 1, needs_validation = 2 };

enum class Dirty : uint32_t {
  summary = 0x1,  // of the colour and fragment state
  line = 0x2,
  polygon = 0x4,
  point = 0x8,
  pixel = 0x10,
  lighting = 0x20,
  stipple = 0x40,
  depth = 0x80,
  window = 0x100,  // and scissor
  draw_buffer = 0x400,
  texture_enable = 0x800,
  fragment = 0x1000,
  texture = 0x2000,
  color_mask = 0x20000,
  stencil = 0x40000,
  polygon_offset = 0x80000,
  fog = 0x100000,          // and projection
  render_mode = 0x200000,  // and polygon mode
  logic_op = 0x400000,
  vertex_format = 0x800000,
  fallback = 0x1000000,
  clip_planes = 0x2000000,
  texgen = 0x4000000,  // and texture matrix
  all = 0x3FFFFFFF,
};
using DirtyBits = Flags<Dirty>;

// Valid only after validate_state, which does not run while the chip draws.
enum class Raster : uint32_t {
  smooth = 0x2,
  depth_test = 0x4,
  texture = 0x8,
  polygon_stipple = 0x10,
  dither = 0x40,
  logic_op = 0x80,
  blend = 0x100,
  alpha_test = 0x200,
  two_sided = 0x400,
  color_mask = 0x800,
  fog = 0x2000,
  interpolate_depth = 0x4000,
  line_stipple = 0x8000,
  cull = 0x10000,
  smooth_lighting = 0x20000,
  offset_point = 0x40000,
  offset_line = 0x80000,
  offset_fill = 0x100000,
  separate_specular = 0x200000,
  ownership = 0x400000,
};
using RasterFlags = Flags<Raster>;

}  // namespace zephrel
