// What the set-up of lines and their stages share.
#pragma once

#include "gl/context.h"

namespace zephrel {

inline constexpr int line_stipple_bits = 16;

// Fills the LineStageList from the state.
void pick_line_stages(GLContext* gc);

}  // namespace zephrel
