// The full vertex that the software rasteriser and the feedback and selection writers receive.
#pragma once

#include "base/vec.h"

namespace zephrel {

struct RasterVertex {
  // In window coordinates, free of the chip's window bias: pixel (i, j) has its centre at (i + 0.5, j + 0.5).
  // z runs from 0 to 1, and w is the factor that makes texture coordinates interpolate in perspective.
  Vec4 window;
  float clip_w;
  Vec4 texcoord;
  float fog;  // 1 is unfogged
  bool edge;
  Color color;      // 0 to color_max
  Color secondary;  // black unless the specular colour is separate
};

}  // namespace zephrel
