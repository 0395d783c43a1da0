// Environments, filters, wrapping and the level of detail, against values worked out here.
#include <cmath>

#include "support/textured_scene.h"

namespace {

using TextureSampling = TexturedScene;
using Channels = std::array<double, 4>;

// OpenGL 1.1's table.
Channels apply_environment(GLenum mode, GLenum base, Channels fragment, Channels texel, const Channels& env) {
  // The loop covers just the channels that the base format supplies, and the others keep the
  // fragment's value. GL_ALPHA leaves the colour alone, GL_RGB and GL_LUMINANCE leave the alpha,
  // and GL_DECAL leaves the alpha whatever the format.
  const bool has_color = base != GL_ALPHA, has_alpha = base != GL_RGB && base != GL_LUMINANCE;
  // The texel arrives as full RGBA. Luminance and intensity are read from its red, so with
  // intensity the test's alpha becomes 0.4 and not 0.6.
  if (base != GL_RGB && base != GL_RGBA) texel[1] = texel[2] = texel[0];
  if (base == GL_INTENSITY) texel[3] = texel[0];
  for (int c = has_color ? 0 : 3; c < (has_alpha && mode != GL_DECAL ? 4 : 3); ++c) {
    const double f = fragment[c], t = texel[c], cover = has_alpha ? texel[3] : 1;
    // GL_BLEND multiplies the alpha, except with intensity, whose alpha is mixed towards the
    // environment's like a colour. With the test's numbers RGBA gives 0.8 * 0.6 = 0.48, and
    // intensity 0.8 + (0.1 - 0.8) * 0.4 = 0.52.
    const bool blends = mode == GL_BLEND && (c < 3 || base == GL_INTENSITY);
    fragment[c] = mode == GL_REPLACE ? t
                  : mode == GL_DECAL ? f + (t - f) * cover
                  : blends           ? f + (env[c] - f) * t
                                     : f * t;
  }
  return fragment;
}

// The left half shows the colour, the right half the alpha.
void draw_color_and_alpha() {
  draw_textured({0, 0, 4, 8});
  glDisable(GL_TEXTURE_2D);
  // The caller's colour is the fragment under test, so it has to outlast the white box and apply
  // to the textured one after it.
  glPushAttrib(GL_CURRENT_BIT);
  draw_box({4, 0, 4, 8}, white);
  glPopAttrib();
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  // The source adds nothing and its alpha scales the white beneath, so an alpha of 0.48 shows as
  // 122 in all three channels.
  glBlendFunc(GL_ZERO, GL_SRC_ALPHA);
  draw_textured({4, 0, 4, 8});
  glDisable(GL_BLEND);
}

TEST_F(TextureSampling, EveryEnvironmentOnEveryBaseFormat) {
  // These are exact in bytes: 0.4, 0.8, 0.2 and 0.6 of 255 are the 102, 204, 51 and 153 of the
  // image below, so loading it rounds nothing.
  const Channels fragment{0.8, 0.6, 0.4, 0.8}, texel{0.4, 0.8, 0.2, 0.6};
  const GLfloat env[] = {0.2f, 1, 0.6f, 0.1f};
  const uint8_t index = 0;
  // With 32 bits the texel is loaded as an image of the base format. With 16 it is the single
  // entry of a palette of that format, reached through index 0.
  for (int display_bits : {32, 16}) {
    start({.display_bits = display_bits, .width = 8, .height = 8});
    glColor4dv(fragment.data());
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, env);
    const TexelImage image(1, 1, {102, 204, 51}, 153);
    for (GLenum base : {GL_ALPHA, GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_INTENSITY, GL_RGB, GL_RGBA}) {
      use_texture(base);
      if (display_bits == 32) {
        load_image(base, image);
      } else {
        GL_EXTENSION(glColorTableEXT)(GL_TEXTURE_2D, base, 1, GL_RGBA, GL_UNSIGNED_BYTE, image.texels.data());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_COLOR_INDEX8_EXT, 1, 1, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, &index);
      }
      for (GLenum mode : {GL_MODULATE, GL_REPLACE, GL_BLEND, GL_DECAL}) {
        // OpenGL 1.1 defines decals for RGB and RGBA alone, so there is no value to compare with
        // for the rest.
        if (mode == GL_DECAL && base != GL_RGB && base != GL_RGBA) continue;
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
        const Channels c = apply_environment(mode, base, fragment, texel, {env[0], env[1], env[2], env[3]});
        const auto byte = [&](int channel) { return int(std::lround(255 * c[channel])); };
        const auto expected = [&](int x, int) {
          return x < 4 ? Rgb{byte(0), byte(1), byte(2)} : Rgb{byte(3), byte(3), byte(3)};
        };
        const Tolerance tolerance{display_bits == 16 ? 12 : base == GL_RGB ? 5 : 2};
        EXPECT_TRUE(both_show(draw_color_and_alpha, expected, tolerance)) << std::hex << mode << " on " << base;
      }
    }
  }
}

TEST_F(TextureSampling, BilinearWithRepeatAndPerspective) {
  start();
  use_texture(1, GL_LINEAR, GL_LINEAR);
  const TexelImage image = load_noise(32, 4, 2);
  // The right edge is three times as far away as the left.
  const auto draw = [] {
    glBegin(GL_QUADS);
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
      // The corners are multiplied by their w of 1 or 3, so the division puts them back at 0 and
      // 64 and only the texture is seen in perspective.
      const float w = 1 + 2 * x;
      glTexCoord2f(2 * x - 0.5f, 0.4f);
      glVertex4f(64 * x * w, 64 * y * w, 0, w);
    }
    glEnd();
  };
  const auto expected = [&](int x, int) {
    // s / w and 1 / w are linear on the screen, s itself is not. Halfway along, 2 * (0.5 / 3) /
    // (0.5 + 0.5 / 3) - 0.5 gives s = 0, where plain interpolation from -0.5 to 1.5 would give
    // 0.5.
    const double along = (x + 0.5) / 64, s = 2 * (along / 3) / (1 - along + along / 3) - 0.5;
    // Texel centres lie at halves, hence the - 0.5. In t the same sum is 2 * 0.4 - 0.5 = 0.3, so
    // each pixel takes 0.3 of row 1 and 0.7 of row 0.
    const double u = 4 * s - 0.5, across = u - std::floor(u), up = 0.3;
    const auto channel = [&](uint8_t Rgba::*c) {
      const auto row = [&](int j) {
        const int i = int(std::floor(u));
        // The mask repeats negative indices too: at s = -0.5 u is -2.5, its floor -3, and -3 & 3
        // is texel 1.
        return std::lerp(image.at(i & 3, j).*c, image.at((i + 1) & 3, j).*c, across);
      };
      return int(std::lround(std::lerp(row(0), row(1), up)));
    };
    return Rgb{channel(&Rgba::red), channel(&Rgba::green), channel(&Rgba::blue)};
  };
  EXPECT_TRUE(both_show(draw, expected, {3}));
}

TEST_F(TextureSampling, ClampingMeetsTheBorderInSoftwareAndTheEdgeOnTheChip) {
  start();
  use_texture(1, GL_LINEAR, GL_LINEAR);
  const GLfloat border[] = {0, 0, 1, 1};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
  for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) glTexParameteri(GL_TEXTURE_2D, wrap, GL_CLAMP);
  // s runs from -2 to -1 at a fixed t, so clamping brings every pixel to s = 0. A linear filter
  // there takes half of the red texel 0 and half of what lies beyond it: the blue border in
  // software, the edge texel again on the chip.
  const auto draw = [] { draw_textured({0, 0, 64, 64}, {-2, 0.5f, -1, 0.5f}); };
  load_image(GL_RGB8, {2, 2, [](int x, int) { return x ? Rgba{0, 0, 0, 0} : Rgba{255, 0, 0, 0}; }});
  EXPECT_TRUE(shows_only(drawn_by(Road::chip, draw), red));
  EXPECT_TRUE(shows_only(drawn_by(Road::software, draw), {128, 0, 128}, {1}));

  // The chip has one bit for both directions.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // Column 48 has s = -2 + 48.5 / 64, or -1.242. Repeated, that is 0.758 and falls almost on the
  // centre of the black texel 1, so black shows that the chip no longer clamps s either.
  EXPECT_TRUE(same_color(drawn_by(Road::chip, draw).at(48, 0), black, 8));
  EXPECT_TRUE(shows_only(drawn_by(Road::software, draw), {128, 0, 128}, {1}));

  // A 4 by 4 image with a border of one is a 2 by 2 texture. The update at -1, -1 turns the left
  // border column green, and these texels take the place of the border colour: half green, half
  // red.
  load_image(GL_RGB8, {4, 4, red}, 0, 1);
  load_sub_image(-1, -1, {1, 4, green});
  draw();
  EXPECT_TRUE(shows_only(picture(), {128, 128, 0}, {1}));
}

// Level k is a plain colour with 40 k of red.
void load_graded_levels(GLenum min_filter) {
  use_texture(1, min_filter);
  // The chain runs from 64 down to 1, which makes it complete, and the last level's red of 240
  // still fits a byte. Red divided by 40 is thus the level that was sampled.
  for (int k = 0; k <= 6; ++k) load_image(GL_RGB8, {64 >> k, 64 >> k, {40 * k, 255, 0}}, k);
}

TEST_F(TextureSampling, MipmapFiltersFollowScaleAndBias) {
  start({.width = 8, .height = 8});
  const struct {
    GLenum filter;
    // The level is the logarithm of the scale plus the bias, kept within 0 and 6. For 2.4495 the
    // exact logarithm is about 1.29. The expected 1.25 comes from its square, 6 = 4 * 1.5, read as
    // 2 + 0.5 and halved.
    float texels_to_a_pixel, bias, level;
  } cases[] = {
      {GL_NEAREST_MIPMAP_NEAREST, 0.3f, 0, 0},
      {GL_NEAREST_MIPMAP_NEAREST, 2, -0.6f, 0},
      {GL_NEAREST_MIPMAP_NEAREST, 2, 0.6f, 2},
      {GL_NEAREST_MIPMAP_NEAREST, 0.25f, 3, 1},
      {GL_LINEAR_MIPMAP_LINEAR, 0.5f, 2.5f, 1.5f},
      {GL_LINEAR_MIPMAP_NEAREST, 8, 0, 3},
      {GL_LINEAR_MIPMAP_NEAREST, 4000, 0, 6},
      {GL_NEAREST_MIPMAP_LINEAR, 4, 0.25f, 2.25f},
      {GL_LINEAR_MIPMAP_LINEAR, 2.4495f, 0, 1.25f},
      {GL_LINEAR_MIPMAP_LINEAR, 2, -1.5f, 0},
      {GL_LINEAR_MIPMAP_LINEAR, 2, -99, 0},
      {GL_LINEAR_MIPMAP_LINEAR, 2, 99, 6},
      {GL_LINEAR, 16, 0, 0},
  };
  for (const auto& c : cases) {
    load_graded_levels(c.filter);
    glTexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, c.bias);
    EXPECT_TRUE(both_show(
        [&] {
          // Over 8 pixels t covers an eighth of the scale 8 times less often than it has texels:
          // 64 * scale / 8 texels in 8 pixels is the scale itself. s moves only 0.08 texels a
          // pixel, so t decides.
          draw_textured({0, 0, 8, 8}, {0, 0, 0.01f, c.texels_to_a_pixel / 8});
        },
        [&](int, int) {
          return Rgb{int(40 * c.level), 255, 0};
        },
        {1}))
        << "case " << &c - cases;
  }
}

TEST_F(TextureSampling, BetweenTwoLevelsBothRoadsTakeTheNearer) {
  start({.width = 8, .height = 8});
  load_graded_levels(GL_NEAREST_MIPMAP_NEAREST);
  const auto level_by = [&](Road road, float texels_to_a_pixel) {
    return drawn_by(road, [=] { draw_textured({0, 0, 8, 8}, {0, 0, 0.01f, texels_to_a_pixel / 8}); }).at(4, 4).red / 40;
  };
  // Levels of detail of about 1.16 and 1.57.
  for (Road road : {Road::chip, Road::software}) {
    EXPECT_EQ(level_by(road, 2.3f), 1);
    EXPECT_EQ(level_by(road, 3.03f), 2);
  }

  // The bias counts before minification is told from magnification, which with a linear magnification begins at the
  // root of two without it.
  glTexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, 2);
  // The scale of 1.3 has a level of about 0.35, which is below the half where minification begins
  // with a linear magnification. With the bias it is 2.35, so level 2 must show under both
  // filters.
  for (GLenum mag_filter : {GL_NEAREST, GL_LINEAR}) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag_filter);
    for (Road road : {Road::chip, Road::software}) EXPECT_EQ(level_by(road, 1.3f), 2) << mag_filter;
  }
}

// With two filters and a single level, a bias alone can make a magnified texture minified, and the reverse.
TEST_F(TextureSampling, TheBiasMovesWhereMinificationBegins) {
  start();
  use_texture(1, GL_NEAREST, GL_LINEAR);
  // At s = 0.375 the two filters differ: the nearest texel is the black one, while a linear filter
  // stands at 2 * 0.375 - 0.5 = 0.25 and shows 0.25 * 200 = 50. The colour tells which filter was
  // used.
  load_image(GL_RGB8, {2, 1, [](int x, int) { return Rgba{uint8_t(200 * x), 0, 0, 255}; }});
  const auto seen_at_scale = [&](float t_span, float bias) {
    glTexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, bias);
    return drawn_by(Road::software, [&] { draw_textured({0, 0, 64, 64}, {0.375f, 0, 0.375f, t_span}); });
  };
  // The scale is 60 / 64, a little below one, and the bias lifts its logarithm from -0.09 to 0.41.
  // The next case goes from 0.09 down to -0.41.
  EXPECT_TRUE(shows_only(seen_at_scale(60, 0.5f), black));
  EXPECT_TRUE(shows_only(seen_at_scale(68, -0.5f), {50, 0, 0}));
}

// Its corners fall between the steps of the pixel grid, so the scale is a hair above or below the level's.
TEST_F(TextureSampling, ATurnedLevelShowsAtItsSize) {
  start({.width = 16, .height = 16});
  load_graded_levels(GL_NEAREST_MIPMAP_NEAREST);
  glTranslatef(8.3f, 8.1f, 0);
  for (int level = 1; level <= 5; ++level) {
    const int size = 64 >> level;
    // The whole texture spans 64 >> level pixels, so a pixel takes 2 to the power of the level in
    // texels, however the box is turned.
    const auto draw = [=] { draw_textured({-size / 2, -size / 2, size, size}); };
    for (int turn = 0; turn < 4; ++turn) {
      // The turns add up over all the levels, from 17 to 340 degrees, so no two of the boxes share
      // an angle.
      glRotatef(17, 0, 0, 1);
      for (Road road : {Road::chip, Road::software}) {
        EXPECT_TRUE(same_color(drawn_by(road, draw).at(8, 8), {40 * level, 255, 0})) << level << ", " << turn;
      }
    }
  }
}

TEST_F(TextureSampling, ABitmapIsTexturedInSoftware) {
  boot();
  dc = zsim::open_bitmap({.width = 16, .height = 16, .color_bits = 32});
  ASSERT_TRUE(wglMakeCurrent(dc, create_context(dc)));
  use_pixel_coordinates(16, 16);
  use_texture(1);
  for (int bits : {32, 8}) {
    const TexelImage image = load_noise(bits, 16, 16);
    // Sixteen texels on sixteen pixels give each pixel a texel of its own, so the picture must be
    // the image itself.
    draw_textured({0, 0, 16, 16});
    EXPECT_TRUE(shows(picture(), [&](int x, int y) { return image.at(x, y).rgb(); })) << bits;
  }
}

TEST_F(TextureSampling, SoftwareTellsMinificationFromMagnification) {
  start();
  use_texture(1, GL_NEAREST, GL_LINEAR);
  load_image(GL_RGB8, {2, 1, [](int x, int) { return Rgba{uint8_t(200 * x), 0, 0, 255}; }});
  // The spans 60 and 68 over 64 pixels are 0.94 and 1.06 texels a pixel, one on either side of the
  // change from the linear filter to the nearest.
  const auto seen_at_scale = [&](float t_span) {
    return drawn_by(Road::software, [&] { draw_textured({0, 0, 64, 64}, {0.375f, 0, 0.375f, t_span}); });
  };
  EXPECT_TRUE(shows_only(seen_at_scale(60), {50, 0, 0}));
  EXPECT_TRUE(shows_only(seen_at_scale(68), black));
}

TEST_F(TextureSampling, ALineTakesItsLevelFromTheChangeAlongIt) {
  start();
  load_graded_levels(GL_LINEAR_MIPMAP_LINEAR);
  // The line crosses 4 * 64 texels in 64 pixels, which is level 2 and a red of 80. Where s and t
  // begin must make no difference.
  for (float s : {0.0f, 5.0f}) {
    const Picture line = drawn_by(Road::software, [&] {
      glBegin(GL_LINES);
      glTexCoord2f(s, s);
      glVertex2f(0, 10.5f);
      glTexCoord2f(s + 4, s);
      glVertex2f(64, 10.5f);
      glEnd();
    });
    EXPECT_TRUE(same_color(line.at(30, 10), {80, 255, 0}, 1));
  }
}

// (-s, -t, 0, -q) is the point (s, t, 0, q) of the texture. Here q grows to the right, so each pixel divides by its
// own.
TEST_F(TextureSampling, ANegativeQDividesLikeAPositiveOne) {
  start();
  use_texture(1);
  const TexelImage image = load_noise(32, 16, 16);
  // Odd factors keep the pixels' centres off the edges between texels.
  const auto vertex = [](float sign, float x, float y) {
    glTexCoord4f(sign * x / 13, sign * y / 57, 0, sign * (1 + x / 21));
    glVertex2f(x, y);
  };
  const auto texel_at = [&](double x, double y) {
    const double q = 1 + x / 21, s = x / 13 / q, t = y / 57 / q;
    // s passes 1 towards the right, up to about 1.2, so the mask is needed to repeat it. Nothing
    // is negative here, and the cast rounds down.
    return image.at(int(16 * s) & 15, int(16 * t) & 15).rgb();
  };
  // A wide line's rows take the values of its middle.
  const struct {
    std::function<void(float)> draw;
    std::function<Rgb(int, int)> expected;
  } primitives[] = {
      {[&](float sign) {
         glBegin(GL_QUADS);
         for (auto [x, y] : {std::pair{0, 0}, {64, 0}, {64, 64}, {0, 64}}) vertex(sign, x, y);
         glEnd();
       },
       [&](int x, int y) { return texel_at(x + 0.5, y + 0.5); }},
      {[&](float sign) {
         glLineWidth(3);
         glBegin(GL_LINES), vertex(sign, 0, 30.5f), vertex(sign, 64, 30.5f), glEnd();
         glLineWidth(1);
       },
       [&](int x, int y) { return std::abs(y - 30) > 1 ? black : texel_at(x + 0.5, 30.5); }},
  };
  for (const auto& [draw, expected] : primitives) {
    for (Road road : {Road::chip, Road::software}) {
      const Picture positive = drawn_by(road, [&] { draw(1); });
      EXPECT_TRUE(shows(positive, expected)) << int(road);
      // The positive picture is checked against the computed texels first, so agreement between
      // the signs cannot come from two equally wrong pictures.
      EXPECT_TRUE(same_picture(drawn_by(road, [&] { draw(-1); }), positive)) << int(road);
    }
  }
}

// A field of five bits repeats its top bits below it, as the chip widens it, on both roads and when it is read back.
TEST_F(TextureSampling, FiveBitFieldsWidenAsTheChipWidensThem) {
  start();
  use_texture(1);
  const auto field = [](int x, int y, int channel) { return (x + 16 * y + 11 * channel) % 32; };
  // Times 33 puts the field beside itself in ten bits, and the shift keeps the upper eight. 17
  // becomes 561 >> 2 = 140, which is 17 << 3 plus 17 >> 2, and 31 becomes 255.
  const auto widened = [&](int x, int y, int channel) { return field(x, y, channel) * 33 >> 2; };
  const TexelImage image(16, 16, [&](int x, int y) {
    // The low three bits are loaded as zero, so a 17 goes in as 136 and has to come out as 140.
    return Rgba{uint8_t(field(x, y, 0) << 3), uint8_t(field(x, y, 1) << 3), uint8_t(field(x, y, 2) << 3), 255};
  });
  const auto expected = [&](int x, int y) {
    return Rgb{widened(x / 4, y / 4, 0), widened(x / 4, y / 4, 1), widened(x / 4, y / 4, 2)};
  };
  for (GLenum format : {GL_RGB5_A1, GL_RGB5}) {
    load_image(format, image);
    EXPECT_TRUE(both_show([] { draw_textured({0, 0, 64, 64}); }, expected)) << format;
    const TexelImage read = read_image();
    EXPECT_EQ(read.at(15, 15).rgb(), expected(63, 63));
    EXPECT_EQ(read.at(6, 1).rgb(), expected(24, 4));
  }
}

// One level of difference is 40 steps of red. On a ground plane and a wall that recede from 1 to 50 units, the scale
// changes from row to row, and on the wall along each row too. Software follows it at each pixel; a level of detail
// taken at the vertices would be ruled by the far ones.
TEST_F(TextureSampling, ARecedingPlaneTakesTheChipsLevels) {
  start({.width = 128, .height = 128});
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-1, 1, -1, 1, 1, 60);
  glMatrixMode(GL_MODELVIEW);
  // A texture's width for every 4 units.
  const auto corner = [](float s, float t, float x, float y, float z) {
    glTexCoord2f(s / 4, t / 4);
    glVertex3f(x, y, z);
  };
  // Both are std::function, and not plain lambdas, because the loop below lists them together and
  // needs one type.
  const std::function<void()> ground = [&] {
    glBegin(GL_QUADS), corner(-8, 1, -8, -1, -1), corner(8, 1, 8, -1, -1), corner(8, 50, 8, -1, -50),
        corner(-8, 50, -8, -1, -50), glEnd();
  };
  const std::function<void()> wall = [&] {
    glBegin(GL_QUADS), corner(1, -1, -1, -1, -1), corner(50, -1, -1, -1, -50), corner(50, 1, -1, 1, -50),
        corner(1, 1, -1, 1, -1), glEnd();
  };
  // Along the ground, where the scale along the line is the ground's.
  const auto line = [&] { glBegin(GL_LINES), corner(0, 1, 0.01f, -1, -1), corner(0, 50, 0.01f, -1, -50), glEnd(); };
  for (GLenum filter : {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR}) {
    load_graded_levels(filter);
    for (const auto& draw : {ground, wall}) {
      const Picture by_chip = drawn_by(Road::chip, draw);
      // The farthest and the nearest level must both take up some room, or the comparison would
      // say little about the levels between.
      EXPECT_GE(by_chip.count({240, 255, 0}, 20), 20);
      EXPECT_GE(by_chip.count({0, 255, 0}, 20), 200);
      EXPECT_TRUE(same_picture(drawn_by(Road::software, draw), by_chip, {40, 8})) << filter;
    }
    const Picture ground_by_chip = drawn_by(Road::chip, ground), line_in_software = drawn_by(Road::software, line);
    EXPECT_GE(line_in_software.count({0, 255, 0}, 20), 10);
    // Each level has full green, so black marks a pixel that the line did not cover.
    EXPECT_TRUE(shows(
        line_in_software,
        [&](int x, int y) { return line_in_software.at(x, y) == black ? black : ground_by_chip.at(x, y); }, {40, 2}));
  }
}

TEST_F(TextureSampling, WildCoordinatesStayInsideTheTexture) {
  start();
  for (int border : {0, 1}) {
    use_texture(1, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
    // Two levels, of 2 and 1 texels, complete the chain, and the border adds a texel on each side.
    // As every texel is black, any other colour came from elsewhere.
    for (int k : {0, 1}) load_image(GL_RGB8, {(2 >> k) + 2 * border, (2 >> k) + 2 * border, black}, k, border);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    for (float wild : {3e9f, -1e30f, INFINITY, NAN}) {
      EXPECT_TRUE(shows_only(drawn_by(Road::software,
                                      [&] {
                                        // The wild value stands at one corner in s and at the
                                        // opposite one in t, so the change from pixel to pixel,
                                        // and the level with it, is wild as well.
                                        draw_textured({0, 0, 8, 8}, {wild, 0, 1, wild});
                                      }),
                             black));
    }
  }
}

}  // namespace
