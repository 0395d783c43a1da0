// The full vertex that the software rasteriser and the feedback and selection writers receive.
#pragma once

#include "base/math.h"
#include "base/vec.h"

namespace zephrel {

struct RasterVertex {
  // In window coordinates, free of the chip's window bias: pixel (i, j) has its centre at (i + 0.5, j + 0.5).
  // z runs from 0 to 1, and w is the factor that makes texture coordinates interpolate in perspective.
  Vec4 window;
  float clip_w;
  Vec4 texcoord;
  float fog;        // 1 is unfogged
  Color color;      // 0 to color_max
  Color secondary;  // black unless the specular colour is separate
};

// Interpolating s / q with the factor q / w comes to the same as dividing by q at every pixel. A q of 0 counts as 1,
// and so does one that would make the factor, which the chip takes in place of 1 / w, other than a finite number.
inline void divide_by_q(Vec4& texcoord, float& perspective) {
  const float q = texcoord.w != 0 && math::is_finite(perspective * texcoord.w) ? texcoord.w : 1;
  texcoord = texcoord * (1 / q);
  texcoord.w = 1;
  perspective *= q;
}

}  // namespace zephrel
