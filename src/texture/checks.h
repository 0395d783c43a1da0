// The argument checks of the image commands. Each returns the first error that it finds, or GL_NO_ERROR.
#pragma once

#include "pixel/format_check.h"
#include "texture/store.h"

namespace zephrel {

// The arguments that say which level an image command makes, and what it is to be.
struct ImageArguments {
  int dimensions;
  GLint level;
  GLenum internal_format;
  GLsizei width, height;  // with the border; a 1D image has the height 1
  GLint border;

  // Level 0 for the whole-chain form, whose level is negative.
  LevelSpec spec() const {
    return {std::max(level, 0), fold_dxt1(internal_format), width - 2 * border,
            dimensions == 1 ? 1 : height - 2 * border, border};
  }
};

struct SubImageArguments {
  int dimensions;
  GLint level;
  GLint x, y;  // from the first texel inside the border; y is 0 in one dimension
  GLsizei width, height;

  // From the border's corner.
  Rect rect(int border) const { return rect_from_size(x, y, width, height).moved(border, border); }
  // Blocks start at multiples of 4, and a rectangle that is not a multiple of 4 ends at the level's edge.
  bool is_block_aligned(const LevelSpec& level) const {
    const auto fits = [](int offset, int size, int extent) {
      return offset % block_side == 0 && (size % block_side == 0 || int64_t{offset} + size == extent);
    };
    return fits(x, width, level.width) && fits(y, height, level.height);
  }
};

constexpr bool is_level(GLint level) { return level >= 0 && level < limits::texture_levels; }

// Everything about an image but its size. `texture` is what bound_texture found.
GLenum validate_teximage(const TextureObject* texture, const ImageArguments& image, GLenum format, GLenum type);
GLenum check_image_size(const ImageArguments& image);
// An image of a valid shape that is larger than any level may be, which a proxy answers with an empty level.
bool exceeds_size_limit(const ImageArguments& image);

GLenum check_subimage_target(const TextureObject* texture, const SubImageArguments& sub, GLenum format, GLenum type);
GLenum check_subimage_rect(const TextureObject& texture, const LevelSnapshot& level, const SubImageArguments& sub,
                           GLenum format);

// Records an error; true when there was one.
bool refuse(GLenum error);

}  // namespace zephrel
