// Which images the driver accepts, and in which order it finds fault with the others.
#include "texture/checks.h"

#include <bit>

#include "gl/context.h"

namespace zephrel {
namespace {

constexpr bool is_packtex_client_format(GLenum format) {
  return is_between(format, packtex_rgb, packtex_luminance_alpha);
}
constexpr bool is_packtex_internal_format(GLenum format) {
  return is_between(format, packtex_rgb, packtex_alpha_blocks);
}
constexpr GLenum value_error_unless(bool accepted) { return accepted ? GL_NO_ERROR : GL_INVALID_VALUE; }

// Goes from the narrowest families to the general one. A known internal format with an unsuitable
// client format gives GL_INVALID_VALUE; an unknown one falls through to the end and gives
// GL_INVALID_ENUM.
GLenum check_internal_format(GLenum internal_format, GLenum format, GLenum type) {
  if (is_packtex_internal_format(internal_format)) {
    return value_error_unless(format == GL_RGB || format == GL_RGBA || format == GL_BGR_EXT || format == GL_BGRA_EXT ||
                              is_packtex_client_format(format));
  }
  if (is_between(internal_format, GL_COLOR_INDEX1_EXT, GL_COLOR_INDEX16_EXT)) {
    return value_error_unless(format == GL_COLOR_INDEX && is_between(type, GL_BYTE, GL_INT));
  }
  if (is_between(internal_format, GL_COMPRESSED_ALPHA_ARB, GL_COMPRESSED_RGBA_ARB) ||
      fold_dxt1(internal_format) == GL_COMPRESSED_RGB_QVTC_DXT1_EXT) {
    return value_error_unless(format != GL_COLOR_INDEX);
  }
  // The numbers 1 to 4 are the old component counts. plain_base_format returns 0 for what it does
  // not know, which counts as false here.
  const bool known =
      is_between(internal_format, 1, 4) || is_dxt_format(internal_format) || plain_base_format(internal_format);
  return known ? GL_NO_ERROR : GL_INVALID_ENUM;
}

// Widened before the subtraction, so that a hugely negative size cannot overflow. A width of 66
// with a border of 1 gives 64.
int64_t inner_size(GLsizei size, int border) { return int64_t{size} - 2 * border; }

// An inner size of 0 is valid and makes an empty level: with a border of 1, a size of 2 passes,
// while 0 gives -2 and fails.
bool has_valid_shape(GLsizei size, int border) {
  const int64_t inner = inner_size(size, border);
  return inner == 0 || (inner > 0 && std::has_single_bit(uint64_t(inner)));
}

// Scales the size up to what level 0 would need: 64 at level 2 counts as 256. A negative size
// would pass, so has_valid_shape has to be asked as well.
bool fits_limit(GLsizei size, int border, int level) {
  return inner_size(size, border) << level <= limits::texture_size;
}

// The height of a 1D image must be left out: it is 1, which with a border of 1 would give -1 and
// fail.
bool has_valid_shape(const ImageArguments& image) {
  return has_valid_shape(image.width, image.border) &&
         (image.dimensions == 1 || has_valid_shape(image.height, image.border));
}

bool fits_limit(const ImageArguments& image) {
  // The whole-chain form has a negative level, by which a shift would be undefined; it is measured
  // as level 0.
  const int level = std::max(image.level, 0);
  return fits_limit(image.width, image.border, level) &&
         (image.dimensions == 1 || fits_limit(image.height, image.border, level));
}

}  // namespace

bool refuse(GLenum error) {
  if (error != GL_NO_ERROR) gl_record_error(error);
  return error != GL_NO_ERROR;
}

// The order of the tests decides which error is reported when several arguments are wrong. The
// size is left to check_image_size, so that a proxy can be answered differently when it is too
// large.
GLenum validate_teximage(const TextureObject* texture, const ImageArguments& image, GLenum format, GLenum type) {
  if (!texture || texture->dimensions() != image.dimensions) return GL_INVALID_ENUM;
  const bool packtex_blocks = is_packtex_client_format(format) && is_packtex_internal_format(image.internal_format);
  if ((image.border != 0 && image.border != 1) || image.level >= limits::texture_levels) return GL_INVALID_VALUE;
  if (image.level < 0 && !packtex_blocks) return GL_INVALID_VALUE;
  if (const GLenum error = check_pixel_type(format, type)) return error;
  // These client formats are settled here, because they pair with the packtex internal formats and
  // nothing else.
  if (is_packtex_client_format(format)) return value_error_unless(packtex_blocks);
  if (!is_color_format(format) && format != GL_COLOR_INDEX && format != GL_INTENSITY) return GL_INVALID_ENUM;
  return check_internal_format(image.internal_format, format, type);
}

GLenum check_image_size(const ImageArguments& image) {
  return value_error_unless(has_valid_shape(image) && fits_limit(image));
}

bool exceeds_size_limit(const ImageArguments& image) { return has_valid_shape(image) && !fits_limit(image); }

GLenum check_subimage_target(const TextureObject* texture, const SubImageArguments& sub, GLenum format, GLenum type) {
  if (!texture || texture->is_proxy() || texture->dimensions() != sub.dimensions) return GL_INVALID_ENUM;
  if (const GLenum error = check_pixel_type(format, type)) return error;
  if (!is_color_format(format) && format != GL_COLOR_INDEX) return GL_INVALID_ENUM;
  return value_error_unless(is_level(sub.level));
}

GLenum check_subimage_rect(const TextureObject& texture, const LevelSnapshot& level, const SubImageArguments& sub,
                           GLenum format) {
  // Comes before the rectangle test, so an empty level gives GL_INVALID_OPERATION whatever the
  // rectangle is.
  if (level.spec.empty()) return GL_INVALID_OPERATION;
  // The rectangle is compared after its move by the border: with a border of 1, an x of -1 becomes
  // 0.
  if (sub.width < 0 || sub.height < 0 || !image_rect(texture, level.spec).contains(sub.rect(level.spec.border))) {
    return GL_INVALID_VALUE;
  }
  // Colours cannot be turned back into indices.
  return level.format.base_format == GL_COLOR_INDEX && format != GL_COLOR_INDEX ? GL_INVALID_OPERATION : GL_NO_ERROR;
}

}  // namespace zephrel
