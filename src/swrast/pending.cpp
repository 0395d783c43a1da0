// Empty stand-ins for what this folder does not have yet.
#include "gl/context.h"
#include "gl/entry_points.h"
#include "swrast/swrast.h"

namespace zephrel {

bool swrast_init(GLContext*) { return true; }
void swrast_free(GLContext*) {}
void init_colour_surface(GLContext*, ColorSurface*) {}
void depth_buffer_setup(GLContext*, DepthBufferObject*) {}
void stencil_clear(GLContext*) {}
void fill_rect16(void*, int, int, ptrdiff_t, uint16_t) {}
void fill_rect32(void*, int, int, ptrdiff_t, uint32_t) {}
void select_fragment_stages(GLContext*) {}
void pick_blend_procs(GLContext*) {}
void build_alpha_test_table(GLContext*) {}
void pick_depth_proc(GLContext*) {}
void pick_span_procs(GLContext*) {}
void pick_triangle_procs(GLContext*) {}
void pick_point_proc(GLContext*) {}
void pick_line_procs(GLContext*) {}

}  // namespace zephrel
