// Points under distance attenuation: a disc from the driver's own texture, on the chip and in software alike.
#include <array>
#include <utility>

#include "support/geometry.h"

namespace {

using AttenuatedPoints = GeometryScene;

void attenuate() {
  const GLfloat attenuation[] = {0, 0, 1};
  GL_EXTENSION(glPointParameterfvEXT)(GL_DISTANCE_ATTENUATION_EXT, attenuation);
}

// Whatever state the application has set, and whenever: only the disc reaches the texture.
TEST_F(AttenuatedPoints, TheirTextureTakesNoStateOfTheApplication) {
  const auto draw_disc = [this] {
    glPointSize(8);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ZERO);
    return picture_of(GL_POINTS, {{32, 32}});
  };
  start();
  attenuate();
  const Picture plain = draw_disc();

  start();
  attenuate();
  const GLfloat nothing[] = {0};
  glPixelMapfv(GL_PIXEL_MAP_G_TO_G, 1, nothing);
  glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
  glPixelTransferf(GL_RED_SCALE, 0);
  glPixelTransferf(GL_ALPHA_SCALE, 0.5f);
  glPixelTransferf(GL_BLUE_BIAS, -1);
  for (GLenum mode : {GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST}) glPixelStorei(mode, GL_TRUE);
  for (auto [mode, value] : {std::pair{GL_UNPACK_ROW_LENGTH, 3},
                             {GL_UNPACK_SKIP_ROWS, 1000},
                             {GL_UNPACK_SKIP_PIXELS, 2},
                             {GL_UNPACK_ALIGNMENT, 8}}) {
    glPixelStorei(mode, value);
  }
  EXPECT_TRUE(same_picture(draw_disc(), plain));

  for (GLenum mode :
       {GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST, GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS}) {
    glPixelStorei(mode, 0);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
  for (GLenum scale : {GL_RED_SCALE, GL_ALPHA_SCALE}) glPixelTransferf(scale, 1);
  glPixelTransferf(GL_BLUE_BIAS, 0);
  EXPECT_TRUE(same_picture(draw_disc(), plain));

  std::array<GLubyte, 16 * 16 * 4> texels{};
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  const GLubyte* centre = &texels[(8 * 16 + 8) * 4];
  EXPECT_EQ((std::array{centre[0], centre[1], centre[2], centre[3]}), (std::array<GLubyte, 4>{255, 255, 255, 255}));
}

}  // namespace
