// Points under distance attenuation: a disc from the driver's own texture, on the chip and in software alike.
#include <array>
#include <cmath>
#include <utility>

#include "support/geometry.h"

namespace {

using AttenuatedPoints = GeometryScene;

void attenuate(std::array<GLfloat, 3> attenuation) {
  GL_EXTENSION(glPointParameterfvEXT)(GL_DISTANCE_ATTENUATION_EXT, attenuation.data());
}

// Twice the size, at any distance.
void attenuate() { attenuate({0.25f, 0, 0}); }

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
      {"with a w of 2", {40, 48, 0, 2}, 8, false},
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

  // Twice the size, of which the texture's disc fills four fifths across.
  glPointSize(8);
  glDisable(GL_BLEND);
  EXPECT_EQ(picture_of(GL_POINTS, {{32, 32}}).count(white), 177);
}

// The size is size x sqrt(1 / (a + b d + c d^2)) at the eye distance d, within the limits that the application set.
TEST_F(AttenuatedPoints, TakeTheirSizeFromTheirDistanceToTheEye) {
  struct Case {
    const char* name;
    std::array<GLfloat, 3> attenuation;
    float size;
    int components;
    std::array<float, 4> vertex;  // in eye coordinates, once the modelview has moved it along z
    float moved_by;
    int side;                       // 0 for the top of GL_POINT_SIZE_RANGE
    std::array<int, 2> at{64, 64};  // where the vertex lies in the window
    float min_size = 0, max_size = 100;
    bool perspective = false, smooth = false;
  };
  const Case cases[] = {
      {"a constant", {1 / 16.0f, 0, 0}, 8, 3, {0, 0, -4, 1}, 0, 32},
      {"linear", {0, 1 / 64.0f, 0}, 6, 3, {0, 0, -4, 1}, 0, 24},
      {"quadratic, off the axis", {0, 0, 1 / 400.0f}, 8, 3, {3, 0, -4, 1}, 0, 32, {67, 64}},
      {"in the eye's plane", {0, 0, 1 / 400.0f}, 5, 2, {3, 4}, 0, 20, {67, 68}},
      {"with a w of 2", {0, 0, 1 / 400.0f}, 6, 4, {6, 0, -8, 2}, 0, 24, {67, 64}},
      {"moved by the modelview", {0, 0, 1 / 256.0f}, 5, 3, {0, 0, 2, 1}, -6, 20},
      {"up to the largest size", {1 / 16.0f, 0, 0}, 8, 3, {0, 0, -4, 1}, 0, 20, {64, 64}, 0, 20},
      {"down to the smallest size", {0, 0, 1}, 8, 3, {0, 0, -8, 1}, 0, 6, {64, 64}, 6},
      {"in perspective", {0.25f, 0, 0}, 8, 3, {0, 0, -8, 1}, 0, 16, {64, 64}, 0, 100, true},
      {"smooth", {1 / 16.0f, 0, 0}, 8, 3, {0, 0, -4, 1}, 0, 0, {64, 64}, 0, 100, false, true},
  };
  for (ZsimProcessor processor : all_processors) {
    SCOPED_TRACE(processor);
    start({.processor = processor, .width = 128, .height = 128});
    GLfloat range[2] = {};
    glGetFloatv(GL_POINT_SIZE_RANGE, range);
    attenuate();
    draw(GL_POINTS, {{0, 0}});
    glDisable(GL_TEXTURE_2D);  // the square without its disc
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      c.perspective ? glFrustum(-1, 1, -1, 1, 1, 100) : glOrtho(-64, 64, -64, 64, -1, 100);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      glTranslatef(0, 0, c.moved_by);
      attenuate(c.attenuation);
      GL_EXTENSION(glPointParameterfEXT)(GL_POINT_SIZE_MIN_EXT, c.min_size);
      GL_EXTENSION(glPointParameterfEXT)(GL_POINT_SIZE_MAX_EXT, c.max_size);
      (c.smooth ? glEnable : glDisable)(GL_POINT_SMOOTH);
      glPointSize(c.size);
      const auto draw_point = [&c] {
        glBegin(GL_POINTS);
        (c.components == 2 ? glVertex2fv : c.components == 3 ? glVertex3fv : glVertex4fv)(c.vertex.data());
        glEnd();
      };
      glNewList(1, GL_COMPILE);
      draw_point();
      glEndList();

      const int side = c.side ? c.side : static_cast<int>(range[1]);
      const Box square{c.at[0] - side / 2, c.at[1] - side / 2, side, side};
      on_roads({whole_runs, in_software}, [&] {
        EXPECT_TRUE(shows_box(picture_of(draw_point), square, white));
        EXPECT_TRUE(shows_box(picture_of([] { glCallList(1); }), square, white)) << "from a list";
      });
    }
  }
}

// Under GL_POINT, a corner that clipping makes is as far from the eye as its place on the cut edge.
TEST_F(AttenuatedPoints, ACornerMadeByClippingTakesItsOwnDistance) {
  start({.width = 128, .height = 128});
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-64, 64, -64, 64, -1, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  attenuate({0, 0, 1 / 400.0f});
  glPointSize(8);
  glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
  const auto points_at_the_right_edge = [](const Picture& picture) {
    int lit = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 100; x < picture.width(); ++x) lit += picture.at(x, y) != black;
    }
    return lit;
  };
  on_roads({whole_runs, in_software}, [&] {
    // A point near the eye first, whose eye position a corner must not keep.
    draw(GL_POINTS, {{0, 0}});
    glDisable(GL_TEXTURE_2D);
    // 32 pixels at a distance of 5, about 4 at 40, and two corners cut at x = 64, about 2.5 pixels and half outside.
    const Picture triangle = picture_of([] {
      glBegin(GL_TRIANGLES);
      for (auto [x, y] : {std::array{3.0f, 0.0f}, {-40, 0}, {200, 30}}) glVertex3f(x, y, -4);
      glEnd();
    });
    const int cut_corners = points_at_the_right_edge(triangle);
    EXPECT_GE(cut_corners, 2);
    EXPECT_LE(cut_corners, 12);
    EXPECT_EQ(triangle.count(white), 32 * 32 + 4 * 4 + cut_corners);
  });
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
