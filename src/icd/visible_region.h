// What is visible of a window, as a list of rectangles and as the ownership mask. Needs the lock page.
#pragma once

#include "icd/drawable.h"

namespace zephrel {

// Whether the window still lies where it did at its last lock, with the same parts visible; or whether a memory
// device context still has the same bitmap.
bool drawable_check_position(const Drawable* drawable);

// Brings the list and the mask up to date, under the SurfaceLock. When that fails, nothing counts as visible.
void update_clip_rects(Drawable* drawable);

// Makes Drawable::clip_rects the visible parts of this rectangle.
void drawable_set_clip_rect(Drawable* drawable, const Rect& rect);

}  // namespace zephrel
