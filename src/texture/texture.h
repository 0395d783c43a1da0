// Textures, as the rest of the driver uses them.
#pragma once

#include <array>

#include "gl/api/types.h"
#include "texture/state.h"

namespace zephrel {

struct GLContext;

inline constexpr std::array<GLenum, 3> compressed_texture_formats = {
    GL_COMPRESSED_RGB_QVTC_DXT1_EXT, GL_COMPRESSED_RGBA_QVTC_DXT1_EXT, GL_COMPRESSED_RGBA_QVTC_DXT3_EXT};

// free_texture_state also cleans up after an init_texture_state that failed or never ran. It runs while the context
// can still reach the kernel driver.
bool init_texture_state(GLContext* gc);
void reset_texture_defaults(GLContext* gc);
void free_texture_state(GLContext* gc);
// gc gives up its own names and takes the other context's.
void share_texture_namespace(GLContext* gc, GLContext* other);

// Validation.
void validate_texture_enable(GLContext* gc);
void update_texture_regs(GLContext* gc);
void pick_texture_procs(GLContext* gc);

// Runs at each acquire of the drawing lock for drawing, before the registers are emitted: another context may have
// evicted, moved or changed the current texture since validation.
void texture_prepare_draw(GLContext* gc);

void evict_all_textures(GLContext* gc);
// At process detach, when contexts that were never deleted may still be on its books.
void forget_texture_manager();

// Gives a level of the texture bound to GL_TEXTURE_2D an image of the driver's own: tightly packed RGBA bytes, which
// no pixel-store or transfer state of the application reaches. It takes four components.
void tex_image_2d_own(GLContext* gc, int level, int width, int height, const void* rgba);

// For queries and the attribute stack. The target is GL_TEXTURE_1D or GL_TEXTURE_2D.
GLuint bound_texture_name(const GLContext* gc, GLenum target);
void save_texture_attributes(GLContext* gc, TextureAttributes* saved);
void restore_texture_attributes(GLContext* gc, const TextureAttributes& saved);

}  // namespace zephrel
