// The rows of polygons, on their way into the span pipeline.
#pragma once

#include <cstdint>

#include "swrast/state.h"

namespace zephrel {

// Draws the pixels from `left` up to `right` of a row within the bounds, as far as they lie within them too. The
// attributes are those of the left pixel, and SpanInfo holds their step.
void draw_span(GLContext* gc, int left, int right, int y, const Attributes& at_left);

// The polygon stipple from the pixel rightwards, beginning in the top bit.
uint32_t stipple_bits_at(const GLContext* gc, int x, int y);

}  // namespace zephrel
