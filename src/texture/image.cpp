// The commands that give a level its texels from client pixels or from the frame buffer.
#include "gl/context.h"
#include "gl/entry_points.h"
#include "texture/checks.h"

namespace zephrel {
namespace {

// GL_QV_packtex: the blocks of levels 0 to `last` follow one another.
bool store_whole_chain(GLContext* gc, TextureObject* texture, LevelSpec spec, int last, ClientImage image) {
  // Each pass stores one level, then derives the next one's size and data pointer, so a failure
  // leaves the earlier levels replaced. From 16x8 at index 0 with last = 2, it stores 16x8, 8x4
  // and 4x2.
  for (; spec.index <= last; ++spec.index) {
    if (!tex_store_image(gc, texture, spec, image)) return false;
    // An empty level has no smaller ones; going on, the clamp to 1 below would turn its zero size
    // into a 1x1 level.
    if (spec.empty()) break;
    if (image.pixels) {
      // Skips the level just stored, so this must run before image.width and image.height change.
      // With blocks of 8 bytes, 16x8 texels are 4x2 blocks and the pointer moves by 64.
      image.pixels = static_cast<const uint8_t*>(image.pixels) +
                     block_image_bytes(block_kind_of(image.format), image.width, image.height);
    }
    spec.width = std::max(spec.width / 2, 1);
    spec.height = std::max(spec.height / 2, 1);
    image.width = image_rect(*texture, spec).width();
    image.height = image_rect(*texture, spec).height();
  }
  return true;
}

bool has_shape(const LevelSpec& level, const LevelSpec& wanted) {
  // An empty level never matches, even a wanted size of 0x0, so tex_image sends it down the full
  // path.
  return !level.empty() && level.width == wanted.width && level.height == wanted.height &&
         level.border == wanted.border && level.internal_format == wanted.internal_format;
}

void tex_image(GLenum target, const ImageArguments& arguments, GLenum format, GLenum type, const void* pixels) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (arguments.dimensions == 1) gc->procs.flush(gc);
  TextureObject* texture = bound_texture(gc, target);
  if (refuse(validate_teximage(texture, arguments, format, type))) return;
  // A proxy tells whether an image could be had: one too large is answered with an empty level, not refused.
  if (texture->is_proxy() && exceeds_size_limit(arguments)) {
    const LevelSpec spec = arguments.spec();
    // With no size and no pixels, the proxy's level reads back as width 0. This has to come before
    // check_image_size, which would turn the same excess into an error.
    tex_store_image(gc, texture, {spec.index, spec.internal_format, 0, 0, 0}, {});
    return;
  }
  if (refuse(check_image_size(arguments))) return;
  // A negative level asks for a chain that ends at its absolute value, which must still index a
  // level: with N levels, -(N - 1) is the lowest accepted.
  if (arguments.level <= -limits::texture_levels) return gl_record_error(GL_INVALID_VALUE);

  const LevelSpec spec = arguments.spec();
  const ClientImage image{format, type, pixels, arguments.width, arguments.height, gc->pixel.unpack};
  // Null pixels take the full path, as there is nothing to copy, and so does a chain, which can
  // cover more than one level.
  if (target == GL_TEXTURE_2D && arguments.level >= 0 && pixels) {
    // A level that keeps its shape also keeps its video memory.
    const LevelSnapshot level = snapshot_level(*texture, spec.index);
    if (has_shape(level.spec, spec)) return tex_store_sub_image(gc, texture, level, image_rect(*texture, spec), image);
  }
  const bool stored = arguments.level < 0 ? store_whole_chain(gc, texture, spec, -arguments.level, image)
                                          : tex_store_image(gc, texture, spec, image);
  // Without texels there is nothing worth moving to video memory yet; such a texture, like a 1D
  // one, waits until it is needed.
  if (stored && pixels && target == GL_TEXTURE_2D) make_resident_early(gc, texture);
}

GLenum check_subimage_2d(const TextureObject& texture, const LevelSnapshot& level, const SubImageArguments& sub,
                         GLenum format) {
  if (const GLenum error = check_subimage_rect(texture, level, sub, format)) return error;
  if (sub.is_block_aligned(level.spec)) return GL_NO_ERROR;
  // The format comes from level 0, not from the level written. A generic compressed format is
  // resolved to the block format chosen for it, so it falls under the block rule too.
  const GLenum base_level_format = stored_internal_format(snapshot_level(texture, 0).spec.internal_format);
  return is_dxt_format(base_level_format) ? GL_INVALID_OPERATION : GL_NO_ERROR;
}

void tex_sub_image(GLenum target, const SubImageArguments& sub, GLenum format, GLenum type, const void* pixels) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (sub.dimensions == 1) gc->procs.flush(gc);
  TextureObject* texture = bound_texture(gc, target);
  if (refuse(check_subimage_target(texture, sub, format, type))) return;
  // The checks and the store share one snapshot, so the rectangle is judged against the same shape
  // that the store is given.
  const LevelSnapshot level = snapshot_level(*texture, sub.level);
  const auto check_rect = sub.dimensions == 2 ? check_subimage_2d : check_subimage_rect;
  if (refuse(check_rect(*texture, level, sub, format))) return;
  tex_store_sub_image(gc, texture, level, sub.rect(level.spec.border),
                      {format, type, pixels, sub.width, sub.height, gc->pixel.unpack});
}

void copy_tex_image(GLenum target, const ImageArguments& arguments, GLint x, GLint y) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  TextureObject* texture = bound_texture(gc, target);
  if (refuse(validate_teximage(texture, arguments, GL_RGBA, GL_FLOAT))) return;
  // The bare component counts 1 to 4 are for glTexImage only, and a proxy has no texels to copy
  // into.
  if (texture->is_proxy() || is_between(arguments.internal_format, 1, 4)) return gl_record_error(GL_INVALID_ENUM);
  if (!refuse(check_image_size(arguments))) tex_store_copy_image(gc, texture, arguments.spec(), x, y);
}

void copy_tex_sub_image(GLenum target, const SubImageArguments& sub, GLint x, GLint y) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  TextureObject* texture = bound_texture(gc, target);
  if (refuse(check_subimage_target(texture, sub, GL_RGBA, GL_FLOAT))) return;
  const LevelSnapshot level = snapshot_level(*texture, sub.level);
  if (refuse(check_subimage_rect(*texture, level, sub, GL_RGBA))) return;
  tex_store_copy_sub_image(gc, texture, level, sub.rect(level.spec.border), x, y);
}

}  // namespace

// Replaces a level of whatever 2D texture gc has bound. Nothing is validated here, so the caller
// must bind the texture and pass a valid level and size.
void tex_image_2d_own(GLContext* gc, int level, int width, int height, const void* rgba) {
  TextureObject* texture = bound_texture(gc, GL_TEXTURE_2D);
  // tight_store_modes takes the place of the application's unpack state, which could otherwise
  // shift or pad the rows.
  const ClientImage image{GL_RGBA, GL_UNSIGNED_BYTE, rgba, width, height, tight_store_modes, false};
  if (tex_store_image(gc, texture, {level, 4, width, height, 0}, image)) make_resident_early(gc, texture);
}

void APIENTRY glTexImage1D(GLenum target, GLint level, GLint internal_format, GLsizei width, GLint border,
                           GLenum format, GLenum type, const void* pixels) {
  // A 1D image travels as one row of height 1; the leading 1 selects the 1D checks and the flush.
  tex_image(target, {1, level, GLenum(internal_format), width, 1, border}, format, type, pixels);
}

void APIENTRY glTexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height,
                           GLint border, GLenum format, GLenum type, const void* pixels) {
  tex_image(target, {2, level, GLenum(internal_format), width, height, border}, format, type, pixels);
}

void APIENTRY glTexSubImage1D(GLenum target, GLint level, GLint x, GLsizei width, GLenum format, GLenum type,
                              const void* pixels) {
  tex_sub_image(target, {1, level, x, 0, width, 1}, format, type, pixels);
}

void APIENTRY glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                              GLenum format, GLenum type, const void* pixels) {
  tex_sub_image(target, {2, level, x, y, width, height}, format, type, pixels);
}

void APIENTRY glCopyTexImage1D(GLenum target, GLint level, GLenum internal_format, GLint x, GLint y, GLsizei width,
                               GLint border) {
  copy_tex_image(target, {1, level, internal_format, width, 1, border}, x, y);
}

void APIENTRY glCopyTexImage2D(GLenum target, GLint level, GLenum internal_format, GLint x, GLint y, GLsizei width,
                               GLsizei height, GLint border) {
  copy_tex_image(target, {2, level, internal_format, width, height, border}, x, y);
}

void APIENTRY glCopyTexSubImage1D(GLenum target, GLint level, GLint x_offset, GLint x, GLint y, GLsizei width) {
  // The destination row is 0 and its height 1, while x and y stay the source position in the frame
  // buffer.
  copy_tex_sub_image(target, {1, level, x_offset, 0, width, 1}, x, y);
}

void APIENTRY glCopyTexSubImage2D(GLenum target, GLint level, GLint x_offset, GLint y_offset, GLint x, GLint y,
                                  GLsizei width, GLsizei height) {
  copy_tex_sub_image(target, {2, level, x_offset, y_offset, width, height}, x, y);
}

}  // namespace zephrel
