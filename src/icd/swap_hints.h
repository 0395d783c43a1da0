// The rectangles that an application asks the next swap to show.
#pragma once

#include "icd/drawable.h"

namespace zephrel {

bool create_swap_hint_list(WindowRecord* window);
void drawable_add_swap_hint_rect(GLContext* gc, Drawable* drawable, int x, int y, int width, int height);

}  // namespace zephrel
