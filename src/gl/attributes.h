// The attribute groups that the GL core owns, with their initial values.
#pragma once

#include <array>
#include <cstdint>

#include "base/vec.h"
#include "gl/api/types.h"
#include "gl/limits.h"

namespace zephrel {

// A point size or line width.
struct RasterSize {
  float requested = 1;
  float smooth = 1;  // within the limits, on their grid
  int aliased = 1;   // rounded; not limited
};

struct PointState {
  RasterSize size;
  bool attenuated = false;
  float min_size = 0;
  float max_size = 100;
  float fade_threshold = 1;  // kept for the queries alone
  Vec3 attenuation{1, 0, 0};
};

struct LineState {
  RasterSize width;
  uint16_t stipple_pattern = 0xFFFF;
  uint16_t stipple_repeat = 1;
};

struct PolygonState {
  GLenum front_mode = GL_FILL;
  GLenum back_mode = GL_FILL;
  GLenum cull_face = GL_BACK;
  GLenum front_face = GL_CCW;
  float offset_factor = 0;
  float offset_units = 0;
};

// 32 rows of 4 bytes, the bottom row first, the leftmost pixel in the top bit of a row's first byte.
inline constexpr int stipple_size = 32;
using PolygonStipple = std::array<uint8_t, stipple_size * stipple_size / 8>;

// Only the emission is scaled by color_max.
struct MaterialParams {
  Color ambient{0.2f, 0.2f, 0.2f, 1};
  Color diffuse{0.8f, 0.8f, 0.8f, 1};
  Color specular{0, 0, 0, 1};
  Color emission{0, 0, 0, color_max};
  float shininess = 0;
  Vec3 color_indexes{0, 1, 1};  // ambient, diffuse, specular
};

inline constexpr float no_spot_cutoff = 180;

// Colours are scaled by color_max; position and direction are in eye space.
struct LightSource {
  Color ambient{0, 0, 0, color_max};
  Color diffuse{0, 0, 0, color_max};
  Color specular{0, 0, 0, color_max};
  Vec4 position{0, 0, 1, 0};
  Vec3 spot_direction{0, 0, -1};
  float spot_exponent = 0;
  float spot_cutoff = no_spot_cutoff;
  float constant_attenuation = 1;
  float linear_attenuation = 0;
  float quadratic_attenuation = 0;
};

enum Face { front_face, back_face, face_count };

struct LightingState {
  GLenum color_material_face = GL_FRONT_AND_BACK;
  GLenum color_material_mode = GL_AMBIENT_AND_DIFFUSE;
  GLenum shade_model = GL_SMOOTH;
  Color model_ambient = Color{0.2f, 0.2f, 0.2f, 1} * color_max;
  bool local_viewer = false;
  bool two_sided = false;
  GLenum color_control = GL_SINGLE_COLOR_EXT;
  std::array<MaterialParams, face_count> materials;
  std::array<LightSource, limits::lights> sources;
};

struct FogState {
  GLenum mode = GL_EXP;
  Color color{};           // scaled by color_max
  PackedColor packed = 0;  // the same as 0x00RRGGBB
  float density = 1;
  float start = 0;
  float end = 1;
  float linear_scale = 1;  // 1 / (end - start), or 0 when they are equal
  float index = 0;
  GLenum coordinate_source = GL_FRAGMENT_DEPTH_EXT;
  friend constexpr bool operator==(const FogState&, const FogState&) = default;
};

struct DepthState {
  GLenum func = GL_LESS;
  bool write = true;
  double clear = 1;
};

struct AccumState {
  Color clear{};
};

struct StencilState {
  GLenum func = GL_ALWAYS;
  uint16_t clear = 0;
  uint16_t reference = 0;
  uint16_t value_mask = 0;
  uint16_t write_mask = 0;
  GLenum fail = GL_KEEP;
  GLenum depth_fail = GL_KEEP;
  GLenum depth_pass = GL_KEEP;
};

// A viewport or scissor box, as the application gave it.
struct WindowBox {
  int x = 0, y = 0, width = 0, height = 0;
  friend constexpr bool operator==(const WindowBox&, const WindowBox&) = default;
};

struct ViewportState {
  WindowBox box;
  double z_near = 0;
  double z_far = 1;
};

struct TransformState {
  GLenum matrix_mode = GL_MODELVIEW;
  std::array<Vec4, limits::clip_planes> clip_planes{};  // in eye space
};

struct ColorMask {
  bool red = true, green = true, blue = true, alpha = true;
};

struct ColorBufferState {
  GLenum alpha_func = GL_ALWAYS;
  float alpha_reference = 0;
  GLenum blend_src = GL_ONE;
  GLenum blend_dst = GL_ZERO;
  GLenum logic_op = GL_COPY;
  Color clear{};  // 0 to 1
  float clear_index = 0;
  GLuint index_mask = 0;
  ColorMask mask;
  GLenum draw_buffer = GL_FRONT;       // GL_NONE, GL_FRONT, GL_BACK or, with two buffers, GL_FRONT_AND_BACK
  GLenum draw_buffer_name = GL_FRONT;  // as the application named it
};

struct HintState {
  GLenum perspective_correction = GL_DONT_CARE;
  GLenum point_smooth = GL_DONT_CARE;
  GLenum line_smooth = GL_DONT_CARE;
  GLenum polygon_smooth = GL_DONT_CARE;
  GLenum fog = GL_DONT_CARE;
  GLenum clip_volume = GL_DONT_CARE;
  GLenum texture_compression = GL_DONT_CARE;  // kept for the queries alone
};

constexpr bool is_compare_function(GLenum func) { return func >= GL_NEVER && func <= GL_ALWAYS; }
constexpr bool is_face(GLenum face) { return face == GL_FRONT || face == GL_BACK || face == GL_FRONT_AND_BACK; }

}  // namespace zephrel
