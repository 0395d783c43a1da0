// Empty stand-ins for what this folder does not have yet.
#include "chip/chip.h"
#include "chip/command_buffer.h"
#include "gl/context.h"
#include "gl/entry_points.h"
#include "icd/drawable.h"
#include "icd/options.h"
#include "icd/services.h"

namespace zephrel {

// The bodies here read no argument and change no state, and those with a result return a fixed
// one: true, or an empty or zero value.
DriverOptions read_driver_options() { return {}; }
void notify_loader_dispatch_table(GLContext*, const DispatchTable*) {}
bool drawable_has_ownership_mask(const Drawable*) { return true; }
void update_cull_bits(GLContext*, bool) {}
// The empty braces give 0.0f, so anything multiplied by this scale vanishes.
float depth_scale_for_bpp(const GLContext*) { return {}; }
void emit_clip_rect_scissor(GLContext*, const Rect&) {}
void emit_scissor(GLContext*) {}
// Returns zero and leaves the handle unwritten, so a caller must look at the result before it uses
// the handle.
uint32_t vidmem_alloc(GLContext*, bool, uint32_t, uint32_t*) { return {}; }
void vidmem_free(GLContext*, bool, uint32_t) {}
uint32_t second_heap_chip_address(const GLContext*, uint32_t) { return {}; }
// Reports success with nothing taken, which leaves dd_release nothing to undo.
bool dd_acquire() { return true; }
void dd_release() {}
void cmd_buffer_submit(GLContext*) {}
GLuint APIENTRY glNewBufferRegion_impl(GLenum) { return {}; }
void APIENTRY glDeleteBufferRegion_impl(GLuint) {}
void APIENTRY glReadBufferRegion_impl(GLuint, GLint, GLint, GLsizei, GLsizei) {}
void APIENTRY glDrawBufferRegion_impl(GLuint, GLint, GLint, GLsizei, GLsizei, GLint, GLint) {}
GLuint APIENTRY glBufferRegionEnabled_impl() { return {}; }

}  // namespace zephrel
