// The pixel paths, as the rest of the driver uses them.
#pragma once

#include <cstdint>

#include "gl/api/types.h"
#include "pixel/image.h"

namespace zephrel {

struct GLContext;

struct Bitmap {
  int width, height;
  float xorig, yorig;
  float xmove, ymove;
};

// At the first make-current; pixel_state_free also cleans up after an init that failed or never ran.
bool pixel_state_init(GLContext* gc);
void pixel_state_free(GLContext* gc);

// The pickers of validate_state.
void validate_pixel_transfer(GLContext* gc);
void pick_bitmap_proc(GLContext* gc);

}  // namespace zephrel
