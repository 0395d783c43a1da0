// Points under distance attenuation: a disc from the driver's own texture, on the chip and in software alike.
#include <array>
#include <cmath>
#include <utility>

#include "support/geometry.h"

namespace {

using AttenuatedPoints = GeometryScene;

void attenuate() {
  const GLfloat attenuation[] = {0, 0, 1};
  GL_EXTENSION(glPointParameterfvEXT)(GL_DISTANCE_ATTENUATION_EXT, attenuation);
}

// A pixel of the disc's fading rim, or next to which the picture changes between black and not black.
bool on_an_edge(const Picture& picture, int x, int y, const Rgb& inside) {
  if (picture.at(x, y) != black && picture.at(x, y) != inside) return true;
  bool lit = false, dark = false;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= picture.width() || ny >= picture.height()) continue;
      (picture.at(nx, ny) == black ? dark : lit) = true;
    }
  }
  return lit && dark;
}

// Software may differ from the chip only where the chip's disc has its edge.
testing::AssertionResult same_disc(const Picture& software, const Picture& chip, const Rgb& inside = white) {
  for (int y = 0; y < chip.height(); ++y) {
    for (int x = 0; x < chip.width(); ++x) {
      if (!same_color(software.at(x, y), chip.at(x, y), 1) && !on_an_edge(chip, x, y, inside)) {
        return testing::AssertionFailure() << "at " << x << ", " << y << ": " << software.at(x, y) << " in software, "
                                           << chip.at(x, y) << " on the chip";
      }
    }
  }
  return testing::AssertionSuccess();
}

TEST_F(AttenuatedPoints, SoftwareDrawsTheDiscThatTheChipDraws) {
  struct Case {
    const char* name;
    std::array<float, 4> vertex;
    float size;
    bool blended;
  };
  const Case cases[] = {
      {"on a pixel's corner", {32, 32, 0, 1}, 8, false},
      {"between corners", {31.3f, 32.6f, 0.5f, 1}, 8, false},
      {"blended", {32, 32, 0, 1}, 8, true},
      {"far away", {40, 48, 0, 2}, 8, false},
      {"at the window's edge", {3, 60, 0, 1}, 5, true},
  };
  start();
  attenuate();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glPointSize(c.size);
    (c.blended ? glEnable : glDisable)(GL_BLEND);
    const auto draw_point = [&] {
      glColor3ub(255, 255, 255);
      glBegin(GL_POINTS);
      glVertex4fv(c.vertex.data());
      glEnd();
    };
    const Picture chip = picture_of(draw_point);
    glEnable(GL_STENCIL_TEST);
    const Picture software = picture_of(draw_point);
    glDisable(GL_STENCIL_TEST);
    EXPECT_TRUE(same_disc(software, chip));
    EXPECT_GT(64 * 64 - chip.count(black), 20);
  }

  // Twice the size at w = 1, of which the texture's disc fills four fifths across.
  glPointSize(8);
  glDisable(GL_BLEND);
  EXPECT_EQ(picture_of(GL_POINTS, {{32, 32}}).count(white), 177);
}

// Fog follows the point's distance, whether it is worked out for each vertex or read from the chip's table.
TEST_F(AttenuatedPoints, AreFoggedByTheirDistanceOnBothRoads) {
  struct Case {
    const char* name;
    GLenum mode;
    GLclampd depth_near, depth_far;
    double clearness;  // at a distance of 0.5
  };
  constexpr float density = 1.4f, end = 1;
  const Case cases[] = {
      {"linear, for each vertex", GL_LINEAR, 0, 1, 1 - 0.5 / end},
      {"exponential, for each vertex", GL_EXP, 0, 0.5, std::exp(-density * 0.5)},
      {"exponential, from the table", GL_EXP, 0, 1, std::exp(-density * 0.5)},
  };
  start();
  attenuate();
  glPointSize(8);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_FOG);
  const GLfloat fog_color[] = {0, 0, 1, 1};
  glFogfv(GL_FOG_COLOR, fog_color);
  glFogf(GL_FOG_DENSITY, density);
  glFogf(GL_FOG_END, end);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glFogi(GL_FOG_MODE, c.mode);
    glDepthRange(c.depth_near, c.depth_far);
    const auto draw_point = [] {
      glColor3ub(255, 255, 255);
      glBegin(GL_POINTS);
      glVertex3f(32, 32, -0.5f);
      glEnd();
    };
    const Picture chip = picture_of(draw_point);
    glEnable(GL_STENCIL_TEST);
    const Picture software = picture_of(draw_point);
    glDisable(GL_STENCIL_TEST);

    const int white_share = static_cast<int>(std::lround(255 * c.clearness));
    const Rgb fogged{white_share, white_share, 255};
    EXPECT_TRUE(same_color(chip.at(32, 32), fogged, 2));
    EXPECT_TRUE(same_color(software.at(32, 32), fogged, 2));
    EXPECT_TRUE(same_disc(software, chip, chip.at(32, 32)));
  }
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
