// The chip's fog: a factor in each vertex, or a table of factors over window depth.
#pragma once

namespace zephrel {

struct GLContext;

void update_fog(GLContext* gc);
// From the inputs that update_fog last noted. May change the fog register too.
void compute_fog_table(GLContext* gc);

}  // namespace zephrel
