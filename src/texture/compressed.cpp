// The commands that take images as blocks.
#include "gl/context.h"
#include "gl/entry_points.h"
#include "texture/checks.h"
#include "texture/list_commands.h"

namespace zephrel {
namespace {

// An empty level gives 0, which matches no block format. Generic requests are resolved first, so a
// level made as GL_COMPRESSED_RGB_ARB counts as DXT1 and can take DXT1 blocks.
GLenum stored_format_of(const LevelSnapshot& level) {
  return level.spec.empty() ? 0 : stored_internal_format(level.spec.internal_format);
}

// Negative arguments give GL_INVALID_VALUE and every other fault GL_INVALID_OPERATION, including a
// rectangle outside the level, for which check_subimage_rect by itself would say GL_INVALID_VALUE.
GLenum check_compressed_rect(const TextureObject& texture, const LevelSnapshot& level, const SubImageArguments& sub,
                             GLenum format, GLsizei image_size) {
  if (sub.x < 0 || sub.y < 0 || sub.width < 0 || sub.height < 0) return GL_INVALID_VALUE;
  // The format is compared with that of level 0, not of the level being changed. Alignment depends
  // on the level's size: a width of 2 at x 0 is accepted in a level 2 wide, but not in one 8 wide.
  const bool accepted =
      block_kind_of(format) != BlockKind::none && fold_dxt1(format) == stored_format_of(snapshot_level(texture, 0)) &&
      sub.is_block_aligned(level.spec) && check_subimage_rect(texture, level, sub, format) == GL_NO_ERROR &&
      is_block_image_size(image_size, format, sub.width, sub.height);
  return accepted ? GL_NO_ERROR : GL_INVALID_OPERATION;
}

}  // namespace

// The sign is tested before the cast, which would turn a negative size into a huge one. The match
// must be exact: an 8 by 8 DXT1 image is 4 blocks of 8 bytes, so 32 is accepted and 31 or 33 is
// not.
bool is_block_image_size(GLsizei image_size, GLenum format, GLsizei width, GLsizei height) {
  return image_size >= 0 && uint64_t(image_size) == block_image_bytes(block_kind_of(format), width, height);
}

// Returns the first error without recording it. Success also means that bound_texture found a 2D
// texture for the target, possibly a proxy.
GLenum compressed_image_check_args(const GLContext* gc, GLenum target, GLint level, GLenum internal_format,
                                   GLsizei width, GLsizei height, GLint border, GLsizei image_size) {
  const TextureObject* texture = bound_texture(gc, target);
  if (!is_dxt_format(internal_format) || !texture || texture->dimensions() != 2) return GL_INVALID_ENUM;
  if (!is_level(level)) return GL_INVALID_VALUE;
  if (border != 0) return GL_INVALID_OPERATION;
  // The border is known to be 0 by now. This also turns away negative sizes before the byte count
  // is worked out from them.
  if (const GLenum error = check_image_size({2, level, internal_format, width, height, 0})) return error;
  return is_block_image_size(image_size, internal_format, width, height) ? GL_NO_ERROR : GL_INVALID_OPERATION;
}

void APIENTRY glCompressedTexImage2DARB_impl(GLenum target, GLint level, GLenum internal_format, GLsizei width,
                                             GLsizei height, GLint border, GLsizei image_size, const void* data) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  TextureObject* texture = bound_texture(gc, target);
  // As for an image of texels, a proxy answers a size beyond the limit with an empty level.
  const ImageArguments arguments{2, level, internal_format, width, height, 0};
  // Has to come before the general check, which would report the size as GL_INVALID_VALUE. The
  // other conditions are repeated here so that a proxy call with a different fault still goes on
  // to that check and gets its error. The image size in bytes is not looked at on this path.
  if (texture && texture->is_proxy() && texture->dimensions() == 2 && is_dxt_format(internal_format) &&
      is_level(level) && border == 0 && exceeds_size_limit(arguments)) {
    tex_store_image(gc, texture, {level, fold_dxt1(internal_format), 0, 0, 0}, {});
    return;
  }
  // Past this point the texture is not null, since the check makes the same lookup and refuses a
  // missing one.
  if (refuse(compressed_image_check_args(gc, target, level, internal_format, width, height, border, image_size))) {
    return;
  }
  // The level is described by the folded format, while the source image keeps the format that the
  // caller named.
  const bool stored = tex_store_image(gc, texture, {level, fold_dxt1(internal_format), width, height, 0},
                                      {internal_format, GL_UNSIGNED_BYTE, data, width, height});
  // Null data defines a level without contents, so there is nothing worth making resident yet.
  if (stored && data) make_resident_early(gc, texture);
}

void APIENTRY glCompressedTexSubImage2DARB_impl(GLenum target, GLint level_index, GLint x, GLint y, GLsizei width,
                                                GLsizei height, GLenum format, GLsizei image_size, const void* data) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  TextureObject* texture = bound_texture(gc, target);
  if (!texture || texture->is_proxy()) return gl_record_error(GL_INVALID_ENUM);
  if (!is_level(level_index)) return gl_record_error(GL_INVALID_VALUE);
  // The same snapshot serves the check and the store, so the rectangle is stored against the level
  // that it was checked against.
  const LevelSnapshot level = snapshot_level(*texture, level_index);
  const SubImageArguments sub{2, level_index, x, y, width, height};
  if (refuse(check_compressed_rect(*texture, level, sub, format, image_size))) return;
  tex_store_sub_image(gc, texture, level, sub.rect(level.spec.border), {format, GL_UNSIGNED_BYTE, data, width, height});
}

// Blocks have two dimensions.
void APIENTRY glCompressedTexImage1DARB_impl(GLenum, GLint, GLenum, GLsizei, GLint, GLsizei, const void*) {
  // The arguments are not examined, so no other error can take precedence over this one.
  gl_record_error(GL_INVALID_OPERATION);
}

void APIENTRY glCompressedTexImage3DARB_impl(GLenum, GLint, GLenum, GLsizei, GLsizei, GLsizei, GLint, GLsizei,
                                             const void*) {
  gl_record_error(GL_INVALID_OPERATION);
}

void APIENTRY glCompressedTexSubImage1DARB_impl(GLenum, GLint, GLint, GLsizei, GLenum, GLsizei, const void*) {
  gl_record_error(GL_INVALID_OPERATION);
}

void APIENTRY glCompressedTexSubImage3DARB_impl(GLenum, GLint, GLint, GLint, GLint, GLsizei, GLsizei, GLsizei, GLenum,
                                                GLsizei, const void*) {
  gl_record_error(GL_INVALID_OPERATION);
}

}  // namespace zephrel
