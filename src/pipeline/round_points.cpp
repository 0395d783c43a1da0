// The texture that makes attenuated points round.
#include "pipeline/round_points.h"
#include "base/math.h"
#include "base/rounding.h"
#include "gl/context.h"
#include "gl/entry_points.h"
#include "texture/texture.h"

namespace zephrel {
namespace {

// Keeps one texture per name, a white disc with a soft rim in its alpha, and makes it the current
// 2D texture, modulating the colour. Its images are built at the first use and found again later
// by asking for the width.
constexpr GLuint point_texture_name = 45629323;
constexpr int point_texture_size = 16;

// A white disc whose edge fades over one texel.
void build_point_image(int size, uint32_t* texels) {
  const float center = float(size) * 0.5f;
  const float radius = float(size) * 0.4f;
  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column) {
      const float dx = float(column) - center, dy = float(row) - center;
      const float beyond = math::sqrt(dx * dx + dy * dy) - radius;
      // At size 16 the centre is 8 and the radius 6.4: in row 8, column 14 is opaque, column 15
      // gets about 0.4 of full alpha, and column 0 is empty.
      const uint32_t alpha = truncate_to_uint(clamp01(1 - beyond) * color_max);
      *texels++ = beyond < 1 ? pack_color(255, 255, 255, alpha) : 0;
    }
  }
}

void load_point_images(GLContext* gc) {
  std::array<uint32_t, point_texture_size * point_texture_size> texels;
  // Sizes 16, 8, 4, 2 and 1 complete the mipmap chain, all built in the buffer of the largest.
  for (int level = 0, size = point_texture_size; size > 0; ++level, size /= 2) {
    build_point_image(size, texels.data());
    tex_image_2d_own(gc, level, size, size, texels.data());
  }
}

}  // namespace

void set_up_round_points() {
  glBindTexture(GL_TEXTURE_2D, point_texture_name);
  GLint width = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  if (width == 0) load_point_images(current_context());
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_TEXTURE_2D);
}

}  // namespace zephrel
