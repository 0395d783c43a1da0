// Empty stand-ins for what this folder does not have yet.
#include "gl/context.h"
#include "swrast/swrast.h"

namespace zephrel {

bool swrast_init(GLContext*) { return true; }
void swrast_free(GLContext*) {}
void pick_span_procs(GLContext*) {}
void pick_triangle_procs(GLContext*) {}
void pick_point_proc(GLContext*) {}
void pick_line_procs(GLContext*) {}

}  // namespace zephrel
