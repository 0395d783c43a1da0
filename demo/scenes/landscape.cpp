// Hills and a lake in the haze. The ground is a mipmapped, compressed texture; water and trees have palettes.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geometry.h"
#include "scene.h"

namespace demo {
namespace {

// Renders a procedural landscape in which one noise function shapes the terrain, its colours, the
// water and the trees. The terrain's height function feeds both the mesh and the ground texture,
// so the colours fit the hills. Textures are computed on the processor, reduced level by level and
// loaded directly or through a palette. The sky is drawn first, before the camera, depth test and
// fog are set up, and the translucent lake last.
constexpr float haze[] = {0.74f, 0.82f, 0.90f, 1};
constexpr float reach = 40;  // from the middle of the land to its edge

// Hashes a grid point to one of 1,024 values from 0 to 1, both included. Equal arguments give
// equal results, so the picture is the same on every run. The unsigned arithmetic may wrap.
float lattice(int x, int y) {
  uint32_t h = x * 0x9E3779B1u + y * 0x7F4A7C15u + 12345;
  h = (h ^ h >> 15) * 0x2C1B3C6Du;
  return (h ^ h >> 13) % 1024 / 1023.0f;
}

// From 0 to 1; it repeats outside the unit square.
float noise(float s, float t, int cells, int octaves) {
  float sum = 0, total = 0;
  // Each octave has twice the cells and half the weight. Three octaves weigh 1, 0.5 and 0.25, and
  // dividing by their total of 1.75 keeps the result between 0 and 1.
  for (float weight = 1; octaves-- > 0; weight *= 0.5f, cells *= 2) {
    const int x = std::floor(s * cells), y = std::floor(t * cells);
    // Its slope is 0 at both ends, so neighbouring cells join without a crease.
    const auto ease = [](float f) { return f * f * (3 - 2 * f); };
    const auto row = [&](int j) {
      // The mask acts as a remainder when `cells` is a power of two, which callers must give. With
      // 8 cells, column 8 becomes 0 and -1 becomes 7, so opposite edges match.
      j &= cells - 1;
      return std::lerp(lattice(x & (cells - 1), j), lattice((x + 1) & (cells - 1), j), ease(s * cells - x));
    };
    sum += weight * std::lerp(row(y), row(y + 1), ease(t * cells - y));
    total += weight;
  }
  return sum / total;
}

// The lake is at height 0, in a valley that runs away from the viewer.
float height_at(float s, float t) {
  const float from_valley = std::abs(s - 0.5f - 0.08f * std::sin(9 * t));
  // The hills are scaled by 0.15 on the valley's winding centre line and reach full size at a
  // distance of 0.17 from it. The cubic term lifts the far end by up to 7.
  return 13 * (noise(s, t, 8, 5) - 0.35f) * std::min(1.0f, 0.15f + 5 * from_valley) + 14 * from_valley + 7 * t * t * t -
         1.5f;
}

// t = 0 is the edge near the viewer, at z = 40, and t = 1 is the far edge at z = -40.
Vec3 place_at(float s, float t) { return {reach * (2 * s - 1), height_at(s, t), reach * (1 - 2 * t)}; }

Vec3 mix(Vec3 a, Vec3 b, float share) {
  // The share is clamped here, so callers can pass a plain linear ramp that runs below 0 and above
  // 1.
  for (int c = 0; c < 3; ++c) a[c] = std::lerp(a[c], b[c], std::clamp(share, 0.0f, 1.0f));
  return a;
}

Vec3 ground_colour(float s, float t) {
  constexpr float step = 1 / 512.0f;
  // Compares the height one step further along both axes. A step of 1/512 is 80 / 512 of a world
  // unit, by which the difference is divided to get a slope.
  const float height = height_at(s, t), rise = (height_at(s + step, t + step) - height) / (2 * reach * step);
  const float grain = noise(s, t, 128, 3);
  // The ramp is 0 at height 0.2 and 1 at about 0.53, so the first colour holds up to the former
  // and the second from the latter. The next two mixes add grain to the height to make their
  // borders irregular.
  Vec3 colour = mix({0.80f, 0.73f, 0.52f}, {0.27f, 0.47f, 0.17f}, 3 * height - 0.6f);
  colour = mix(colour, {0.46f, 0.41f, 0.36f}, height - 5.5f + 3 * grain);
  colour = mix(colour, {1, 1, 1}, 2 * height - 17 + 4 * grain);
  // Mixing from black scales the brightness. The slope adds or takes at most 0.22, which puts the
  // shading into the texture, as no lighting is enabled.
  return mix({}, colour, 0.5f + 0.5f * grain + 0.22f * std::tanh(2 * rise));
}

void new_texture(GLenum min_filter) {
  GLuint name;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
}

// Samples a pattern, and loads it with each smaller level the mean of the one before.
template <size_t Channels, class Pattern, class Load>
void load_mipmaps(int size, Pattern pattern, Load load) {
  std::vector<std::array<float, Channels>> texels;
  // The half moves each sample to the middle of its texel.
  for (int i = 0; i < size * size; ++i) texels.push_back(pattern((i % size + 0.5f) / size, (i / size + 0.5f) / size));
  // Ends after the level of side 1, since 1 / 2 is 0. Mipmapped filters need every level down to
  // that one, and the size must be a power of two to halve evenly.
  for (int level = 0; size > 0; ++level, size /= 2) {
    // Loading comes before the averaging, which overwrites the same array with the next level.
    load(level, size, texels[0].data());
    for (int i = 0, half = size / 2; i < half * half; ++i) {
      // The first of four texels to average. For size 4 and i = 3 it is 8 + 2 = 10, at row 2,
      // column 2. It never lies before i, so no texel is overwritten while still needed.
      const int corner = i / half * 2 * size + i % half * 2;
      for (size_t c = 0; c < Channels; ++c) {
        texels[i][c] =
            (texels[corner][c] + texels[corner + 1][c] + texels[corner + size][c] + texels[corner + size + 1][c]) / 4;
      }
    }
  }
}

// Indices from a pattern of shades between 0 and 1, which the palette turns into colours.
template <class Pattern, class Palette>
void load_paletted(int size, GLenum format, Pattern shade, Palette colour_of) {
  std::array<std::array<float, 4>, 256> palette;
  for (int i = 0; i < 256; ++i) palette[i] = colour_of(i / 255.0f);
  // The palette belongs to the bound texture, so new_texture must have been called before.
  EXTENSION(glColorTableEXT)(GL_TEXTURE_2D, format, 256, GL_RGBA, GL_FLOAT, palette.data());
  // Indices take one byte each, so at sides 2 and 1 a row is shorter than the default alignment of
  // 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Averaging happens on the shades, as floats up to 255, and each level is cut down to whole
  // indices when it is loaded. This works because neighbouring indices stand for neighbouring
  // shades.
  load_mipmaps<1>(
      size, [&](float s, float t) { return std::array{255 * shade(s, t)}; },
      [](int level, int side, const float* shades) {
        const std::vector<uint8_t> indices(shades, shades + side * side);
        glTexImage2D(GL_TEXTURE_2D, level, GL_COLOR_INDEX8_EXT, side, side, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE,
                     indices.data());
      });
}

void draw_ground() {
  new_texture(GL_LINEAR_MIPMAP_LINEAR);
  load_mipmaps<3>(1024, ground_colour, [](int level, int side, const float* colours) {
    glTexImage2D(GL_TEXTURE_2D, level, GL_COMPRESSED_RGB_ARB, side, side, 0, GL_RGB, GL_FLOAT, colours);
  });
  draw(surface(128, 128, [](float s, float t) { return SurfacePoint{place_at(s, t), {0, 1, 0}}; }));
}

void draw_lake() {
  new_texture(GL_LINEAR_MIPMAP_LINEAR);
  load_paletted(
      128, GL_RGB, [](float s, float t) { return noise(s, 3 * t, 8, 3); },
      [](float shade) {
        // The cube keeps most of the water dark: a shade of 0.5 gives a share of 0.2, and the
        // bright colour is reached at about 0.855.
        const Vec3 c = mix({0.10f, 0.30f, 0.50f}, {0.65f, 0.82f, 0.92f}, 1.6f * shade * shade * shade);
        return std::array{c[0], c[1], c[2], 1.0f};
      });
  Mesh lake = surface(32, 32, [](float s, float t) {
    return SurfacePoint{{reach * (2 * s - 1), 0, reach * (1 - 2 * t)}, {0, 1, 0}};
  });
  // The texture repeats 12 times each way. Its pattern has a whole number of periods in both
  // directions, so the copies join without a seam.
  for (Vertex& vertex : lake.vertices) vertex.texture = {12 * vertex.texture[0], 12 * vertex.texture[1]};
  // The palette was loaded as RGB, so the alpha comes from here: 80 percent water over 20 percent
  // of what lies beneath.
  glColor4f(1, 1, 1, 0.8f);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  draw(lake);
  glDisable(GL_BLEND);
  glColor3f(1, 1, 1);
}

// Cut-outs that face the viewer.
void draw_trees() {
  new_texture(GL_LINEAR_MIPMAP_NEAREST);
  load_paletted(
      64, GL_RGBA,
      [](float s, float t) {
        // Up to t = 0.12 this is a narrow trunk. Above it the factor falls from 0.5 to 0.28 six
        // times over the full height, giving tiers that shrink towards the top.
        const float spread = t < 0.12f ? 0.04f : (1 - t) * (0.5f - 0.22f * std::fmod(6 * t, 1.0f));
        return std::abs(s - 0.5f) < spread ? 0.4f + 0.3f * noise(s, t, 16, 2) + 0.3f * (1 - s) : 0.0f;
      },
      [](float shade) {
        // Shades inside the tree start at 0.4, which gives an alpha of 0.8; outside, both are 0.
        // The alpha test at 0.5 therefore cuts along the outline.
        return std::array{0.16f * shade, 0.08f + 0.5f * shade * shade, 0.14f * shade, std::min(1.0f, 2 * shade)};
      });
  glEnable(GL_ALPHA_TEST);
  // Rejected pixels write no depth either, so the trees need no sorting. The test stays enabled
  // for the lake, whose alpha of 0.8 passes it.
  glAlphaFunc(GL_GREATER, 0.5f);
  glBegin(GL_QUADS);
  for (int i = 0; i < 2500; ++i) {
    const float s = lattice(i, 1), t = lattice(i, 2), size = 0.7f + 0.7f * lattice(i, 3);
    const auto [x, y, z] = place_at(s, t);
    // 2500 is the number of candidates. Those near the water, too high up or in the thin parts of
    // the noise are dropped, which leaves groups of trees.
    if (y < 0.5f || y > 4 || noise(s, t, 16, 1) < 0.45f) continue;
    for (auto [u, v] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
      glTexCoord2i(u, v);
      // The foot sits 0.1 below the ground, so that a flat tree does not hover on a slope.
      glVertex3f(x + size * (u - 0.5f), y - 0.1f + 1.6f * size * v, z);
    }
  }
  glEnd();
}

// Behind everything, from the haze at the horizon up to blue.
void draw_sky() {
  // The matrices are still the identity here, so these coordinates span the window from -1 to 1.
  glBegin(GL_QUADS);
  glColor3fv(haze);
  glVertex2f(-1, 0.3f);
  glVertex2f(1, 0.3f);
  glColor3f(0.36f, 0.56f, 0.86f);
  glVertex2f(1, 1);
  glVertex2f(-1, 1);
  glEnd();
  // Textures are multiplied by the current colour, and the blue would otherwise tint the ground
  // and the trees.
  glColor3f(1, 1, 1);
}

void draw_landscape() {
  glClearColor(haze[0], haze[1], haze[2], haze[3]);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  draw_sky();

  glEnable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_FOG);
  glFogi(GL_FOG_MODE, GL_EXP2);
  // With this mode a share of exp(-(0.016 * d)²) of a surface's own colour remains. At a distance
  // of 76, near the far edge, that is about 23 percent.
  glFogf(GL_FOG_DENSITY, 0.016f);
  glFogfv(GL_FOG_COLOR, haze);
  perspective(50, 2, 100);
  orbit(36, 0, 10);
  draw_ground();
  draw_trees();
  // Comes last, because blending mixes with what is already in the window.
  draw_lake();
}

const Scene scene("landscape", draw_landscape);

}  // namespace
}  // namespace demo
