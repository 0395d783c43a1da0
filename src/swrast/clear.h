// The clear procedures of the colour and depth buffers.
#pragma once

#include "swrast/buffers.h"

namespace zephrel {

// While every channel is written, the drawable fills the buffer; otherwise the processor goes over each pixel.
void clear_by_fill(ColorSurface* surface);
void clear_masked(ColorSurface* surface);

void depth_clear(DepthBufferObject* depth);

}  // namespace zephrel
