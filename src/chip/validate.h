// The chip layer's validation.
#pragma once

namespace zephrel {

struct GLContext;

void validate_and_flush_deferred(GLContext* gc);
void select_draw_buffer(GLContext* gc);

}  // namespace zephrel
