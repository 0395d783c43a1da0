// The software rasteriser, as the rest of the driver uses it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "swrast/buffers.h"

namespace zephrel {

struct GLContext;
struct RasterVertex;

bool swrast_init(GLContext* gc);
void swrast_free(GLContext* gc);

// From the context's VisualConfig. They leave the BufferObject's memory description alone.
void init_colour_surface(GLContext* gc, ColorSurface* surface);
void depth_buffer_setup(GLContext* gc, DepthBufferObject* depth);

void stencil_clear(GLContext* gc);

// `skip` is the number of bytes from the end of one row to the start of the next.
void fill_rect16(void* destination, int count, int rows, ptrdiff_t skip, uint16_t value);
void fill_rect32(void* destination, int count, int rows, ptrdiff_t skip, uint32_t value);

// The pickers of validate_state.
void select_fragment_stages(GLContext* gc);
void pick_blend_procs(GLContext* gc);
void build_alpha_test_table(GLContext* gc);
void pick_depth_proc(GLContext* gc);
void pick_span_procs(GLContext* gc);
void pick_triangle_procs(GLContext* gc);
void pick_point_proc(GLContext* gc);
void pick_line_procs(GLContext* gc);

// A point under distance attenuation: the chip's square of the given size, with the bound texture whole across it.
// It takes no separate specular colour, as the chip does not.
void render_round_point(GLContext* gc, const RasterVertex& vertex, float size);

}  // namespace zephrel
