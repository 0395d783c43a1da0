/*
 * Makes noise textures at several depths and checks them against what comes back. load_noise works
 * out the expected TexelImage on the CPU beside the data it hands to GL, so those colours never
 * pass through the driver. holds then compares an image with a level in three ways: road_shows
 * draws it through drawn_by on the chip and in software, and read_image fetches its bytes.
 * TexturedScene::start must come first, since the drawing checks rely on its stencil buffer and
 * window size.
 */
#include "support/textured_scene.h"

namespace {

// Repeats the top bits in the low ones, so that 0 stays 0 and the maximum becomes 255: the five
// bits 10011 give 10011100, or 156. Fewer than 4 bits would make the second shift negative.
uint8_t widen(uint32_t value, int bits) { return value << (8 - bits) | value >> (2 * bits - 8); }

// Four colours, since the first endpoint is the greater.
struct Block {
  uint16_t first, second;
  uint32_t indices;

  Rgba at(int x, int y) const {
    // How many thirds come from the second endpoint. Index 2 between 255 and 0 has a share of 1,
    // which gives (2 * 255 + 0 + 1) / 3 = 170.
    const int share = std::array{0, 3, 1, 2}[indices >> 2 * (4 * y + x) & 3];
    const auto channel = [&](int shift, int bits) {
      const int mask = (1 << bits) - 1;
      return uint8_t(
          ((3 - share) * widen(first >> shift & mask, bits) + share * widen(second >> shift & mask, bits) + 1) / 3);
    };
    return {channel(11, 5), channel(5, 6), channel(0, 5), 255};
  }
};

TexelImage load_noise_blocks(int width, int height, int level) {
  const int across = (width + 3) / 4;
  std::vector<Block> blocks(across * ((height + 3) / 4));
  for (uint32_t i = 0; i < blocks.size(); ++i) {
    const uint32_t colors = scramble(i, level);
    // The first endpoint has its top bit set and the second has only 15 bits, so the first is
    // greater. Otherwise DXT1 would mean three colours and a black, which Block::at does not work
    // out.
    blocks[i] = {uint16_t(colors | 0x8000), uint16_t(colors >> 17), scramble(colors)};
  }
  GL_EXTENSION(glCompressedTexImage2DARB)
  (GL_TEXTURE_2D, level, GL_COMPRESSED_RGB_QVTC_DXT1_EXT, width, height, 0, blocks.size() * 8, blocks.data());
  // The lambda refers to local blocks, which works because the constructor calls it for every
  // texel before it returns.
  return {width, height, [&](int x, int y) { return blocks[y / 4 * across + x / 4].at(x % 4, y % 4); }};
}

TexelImage load_noise_indices(int width, int height, int level) {
  const TexelImage palette = TexelImage::noise(256, 1);
  std::vector<uint8_t> indices(width * height);
  for (uint32_t i = 0; i < indices.size(); ++i) indices[i] = scramble(i, level);
  GL_EXTENSION(glColorTableEXT)(GL_TEXTURE_2D, GL_RGBA, 256, GL_RGBA, GL_UNSIGNED_BYTE, palette.texels.data());
  // Rows of one-byte indices are packed tightly here, where the default alignment of 4 would skip
  // bytes after a row of 1 or 2. The setting stays at 1 afterwards.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, level, GL_COLOR_INDEX8_EXT, width, height, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE,
               indices.data());
  return {width, height, [&](int x, int y) { return palette.texels[indices[y * width + x]]; }};
}

}  // namespace

uint32_t scramble(uint32_t a, uint32_t b) {
  // Without the + 1, scramble(0, 0) would stay 0 through every step.
  uint32_t h = (a + 1) * 0x9E3779B1 + b * 0x7F4A7C15;
  h = (h ^ h >> 15) * 0x2C1B3C6D;
  return h ^ h >> 13;
}

TexelImage::TexelImage(int width, int height, const std::function<Rgba(int, int)>& texel_at)
    : width(width), height(height), texels(width * height) {
  Rgba* texel = texels.data();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) *texel++ = texel_at(x, y);
  }
}

TexelImage::TexelImage(int width, int height, Rgb color, uint8_t alpha)
    : width(width),
      height(height),
      texels(width * height, {uint8_t(color.red), uint8_t(color.green), uint8_t(color.blue), alpha}) {}

TexelImage TexelImage::noise(int width, int height, uint32_t seed) {
  return {width, height, [=](int x, int y) {
            const uint32_t h = scramble(y * width + x, seed);
            return Rgba{widen(h & 15, 4), widen(h >> 4 & 15, 4), widen(h >> 8 & 15, 4), 255};
          }};
}

// The patch must lie wholly inside the image: nothing is clipped, and too long a row would run on
// into the next.
void TexelImage::paste(int x, int y, const TexelImage& patch) {
  for (int row = 0; row < patch.height; ++row) std::copy_n(&patch.at(0, row), patch.width, &at(x, y + row));
}

void use_texture(GLuint name, GLenum min_filter, GLenum mag_filter) {
  glBindTexture(GL_TEXTURE_2D, name);
  // A new texture's own filter asks for mipmaps, so with level 0 alone it would be incomplete and
  // draw as if untextured.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag_filter);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glEnable(GL_TEXTURE_2D);
}

void load_image(GLint internal_format, const TexelImage& image, int level, int border) {
  glTexImage2D(GL_TEXTURE_2D, level, internal_format, image.width, image.height, border, GL_RGBA, GL_UNSIGNED_BYTE,
               image.texels.data());
}

void load_sub_image(int x, int y, const TexelImage& image, int level) {
  glTexSubImage2D(GL_TEXTURE_2D, level, x, y, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                  image.texels.data());
}

GLint level_parameter(GLenum name, int level, GLenum target) {
  GLint value = -1;
  glGetTexLevelParameteriv(target, level, name, &value);
  return value;
}

TexelImage read_image(int level, GLenum target) {
  TexelImage image(level_parameter(GL_TEXTURE_WIDTH, level, target), level_parameter(GL_TEXTURE_HEIGHT, level, target),
                   black, 0);
  glGetTexImage(target, level, GL_RGBA, GL_UNSIGNED_BYTE, image.texels.data());
  return image;
}

void draw_textured(const Box& box, std::array<float, 4> coordinates) {
  glBegin(GL_QUADS);
  for (auto [right, top] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
    glTexCoord2f(coordinates[2 * right], coordinates[2 * top + 1]);
    glVertex2i(box.x + right * box.width, box.y + top * box.height);
  }
  glEnd();
}

TexelImage load_noise(int bits, int width, int height, int level) {
  if (bits == 4) return load_noise_blocks(width, height, level);
  if (bits == 8) return load_noise_indices(width, height, level);
  // The level is the seed, so each level has its own noise and a fetch from the wrong one shows.
  const TexelImage image = TexelImage::noise(width, height, level);
  load_image(bits == 32 ? GL_RGBA8 : GL_RGBA4, image, level);
  return image;
}

void TexturedScene::start(SceneOptions options) {
  // Replaces what the caller asked for: drawn_by enables the stencil test to move drawing into
  // software, and without a stencil buffer that test has no effect.
  options.stencil_bits = 8;
  Scene::start(options);
  width_ = options.width;
  height_ = options.height;
  glDisable(GL_DITHER);
}

Picture TexturedScene::drawn_by(Road road, const std::function<void()>& draw) {
  clear_to(black);
  // Counted after the clear, so that only triangles from draw matter. A wrong road is recorded as
  // a failure, but the picture is still returned.
  const uint64_t before = chip_triangles();
  if (road == Road::software) glEnable(GL_STENCIL_TEST);
  draw();
  if (road == Road::software) glDisable(GL_STENCIL_TEST);
  EXPECT_EQ(chip_triangles() > before, road == Road::chip);
  return picture();
}

testing::AssertionResult TexturedScene::both_show(const std::function<void()>& draw,
                                                  const std::function<Rgb(int, int)>& expected, Tolerance tolerance) {
  if (auto result = shows(drawn_by(Road::chip, draw), expected, tolerance); !result) return result << "by the chip";
  return shows(drawn_by(Road::software, draw), expected, tolerance) << "in software";
}

testing::AssertionResult TexturedScene::road_shows(Road road, const TexelImage& image, int level, int tolerance) {
  // An odd number of texels to a pixel visits every part of a large level. A mipmap level is chosen by its scale, so
  // it is shown texel for pixel, from its far corner back.
  GLint min_filter;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
  const bool mipmapped = min_filter != GL_NEAREST;
  // With 256 texels and 64 pixels the step is 4 | 1 = 5. Pixel 10 then samples at 10.5 * 5 = 52.5,
  // the centre of texel 52; an even step would land on the edge between two texels.
  const int step_x = mipmapped ? -1 : image.width / width_ | 1, step_y = mipmapped ? -1 : image.height / height_ | 1;
  // Coordinates count in widths of level 0, hence the shift. Level 2 of a texture 256 wide, in a
  // window of 64, spans -(64 << 2) / 256 = -1: four base texels to a pixel, which selects level 2.
  const float span_s = float(step_x * width_ << level) / level_parameter(GL_TEXTURE_WIDTH);
  const float span_t = float(step_y * height_ << level) / level_parameter(GL_TEXTURE_HEIGHT);
  // The mask wraps as GL_REPEAT does, and needs a size that is a power of two. With a step of -1,
  // pixel 0 gives -1, which wraps to the last texel.
  const auto texel = [](int pixel, int step, int size) { return (pixel * step + (step >> 1)) & (size - 1); };
  return shows(
      drawn_by(road,
               [&] {
                 draw_textured({0, 0, width_, height_}, {0, 0, span_s, span_t});
               }),
      [&](int x, int y) { return image.at(texel(x, step_x, image.width), texel(y, step_y, image.height)).rgb(); },
      {tolerance});
}

testing::AssertionResult TexturedScene::holds(const TexelImage& image, int level, int tolerance) {
  if (auto result = road_shows(Road::chip, image, level, tolerance); !result) return result << "by the chip";
  if (auto result = road_shows(Road::software, image, level, tolerance); !result) return result << "in software";
  const TexelImage read = read_image(level);
  if (read.width != image.width || read.height != image.height) return testing::AssertionFailure() << "wrong size";
  const uint8_t *got = &read.texels[0].red, *wanted = &image.texels[0].red;
  // Alpha is compared only here, as the drawn pictures are checked by rgb(). Byte 6 is the blue of
  // texel 1. The differences are ints, so neither wraps.
  for (size_t i = 0, bytes = 4 * image.texels.size(); i < bytes; ++i) {
    if (got[i] - wanted[i] <= tolerance && wanted[i] - got[i] <= tolerance) continue;
    return testing::AssertionFailure() << "byte " << i << " reads back as " << +got[i] << ", not " << +wanted[i];
  }
  return testing::AssertionSuccess();
}
