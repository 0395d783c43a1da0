// Images, and ways of looking at a texture by each road: read back, drawn by the chip, drawn in software.
#pragma once

#include <array>

#include "support/scene.h"

struct Rgba {
  uint8_t red, green, blue, alpha;

  Rgb rgb() const { return {red, green, blue}; }
  bool operator==(const Rgba&) const = default;
};

// Row 0 is the one at t = 0.
struct TexelImage {
  int width, height;
  std::vector<Rgba> texels;

  TexelImage(int width, int height, const std::function<Rgba(int x, int y)>& texel_at);
  TexelImage(int width, int height, Rgb color, uint8_t alpha = 255);

  // Opaque noise that four bits a channel hold exactly.
  static TexelImage noise(int width, int height, uint32_t seed = 0);

  Rgba& at(int x, int y) { return texels[y * width + x]; }
  const Rgba& at(int x, int y) const { return texels[y * width + x]; }
  void paste(int x, int y, const TexelImage& patch);
};

uint32_t scramble(uint32_t a, uint32_t b = 0);

// Binds a 2D texture and turns texturing on, with GL_REPLACE.
void use_texture(GLuint name, GLenum min_filter = GL_NEAREST, GLenum mag_filter = GL_NEAREST);
void load_image(GLint internal_format, const TexelImage& image, int level = 0, int border = 0);
void load_sub_image(int x, int y, const TexelImage& image, int level = 0);
GLint level_parameter(GLenum name, int level = 0, GLenum target = GL_TEXTURE_2D);
TexelImage read_image(int level = 0, GLenum target = GL_TEXTURE_2D);

// In the current colour. The texture coordinates are s0, t0, s1, t1.
void draw_textured(const Box& box, std::array<float, 4> coordinates = {0, 0, 1, 1});

// Noise at one depth: 32 and 16 bits are colours, 8 are indices into a palette that this also sets, and 4 are
// blocks. Loads it into a level of the 2D texture, and returns its colours as the chip sees them.
TexelImage load_noise(int bits, int width, int height, int level = 0);

enum class Road { chip, software };

class TexturedScene : public Scene {
 protected:
  // A stencil buffer is added, and dithering is off.
  void start(SceneOptions options = {});

  // Clears, draws, and checks that the drawing took that road.
  Picture drawn_by(Road road, const std::function<void()>& draw);

  // Draws by each road, and compares.
  testing::AssertionResult both_show(const std::function<void()>& draw, const std::function<Rgb(int, int)>& expected,
                                     Tolerance tolerance = {});

  // Looks at a level of the 2D texture, whose filter must be GL_NEAREST or GL_NEAREST_MIPMAP_NEAREST, by all three
  // roads. Of a level larger than the window, the drawing roads see a sample.
  testing::AssertionResult holds(const TexelImage& image, int level = 0, int tolerance = 0);
  testing::AssertionResult road_shows(Road road, const TexelImage& image, int level = 0, int tolerance = 0);

 private:
  int width_ = 0, height_ = 0;
};
