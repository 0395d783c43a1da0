// Choosing the kind of fog, and computing the table.
#include "chip/fog.h"

#include "base/math.h"
#include "base/rounding.h"
#include "gl/context.h"
#include "pipeline/pipeline.h"

namespace zephrel {

namespace {

constexpr int largest_exponent = FogControl::range_exponent.max();

// glDepthRange stops one step of the depth buffer short of 1.
bool depth_range_is_whole(const GLContext* gc) {
  constexpr double whole = 65535.0 / 65536;
  return math::abs(gc->viewport.z_near - gc->viewport.z_far) >= whole;
}

bool fog_uses_table(const GLContext* gc) {
  const DriverFlags flags = gc->device.flags;
  if (gc->fog.coordinate_source == GL_FOG_COORDINATE_EXT) return flags.has(DriverFlag::fog_coordinate_table);
  if (flags.has(DriverFlag::vertex_fog)) return false;
  if (gc->fog.mode == GL_LINEAR && projection_is_orthographic(gc)) return false;
  return depth_range_is_whole(gc);
}

FogTableInputs fog_table_inputs(const GLContext* gc) {
  const FogState& fog = gc->fog;
  const bool linear = fog.mode == GL_LINEAR;
  return {.mode = fog.mode,
          .density = linear ? 0 : fog.density,
          .start = linear ? fog.start : 0,
          .end = linear ? fog.end : 0,
          .reversed = gc->viewport.z_near >= gc->viewport.z_far,
          .projection = gc->matrices.projection.top->matrix.m};
}

// The table covers the last 2^-k of the depth range, where perspective crowds most of the distance.
float table_start(int k) { return 1 - 1.0f / static_cast<float>(1 << k); }

class FogCurve {
 public:
  explicit FogCurve(const FogTableInputs& inputs) : in_(inputs) {
    matrix_identity(&inverse_);
    projection_.m = inputs.projection;
    matrix_invert(&inverse_, &projection_);
  }

  // From 0 to 255.
  float value_at(float window_z) const {
    const Vec4 eye = matrix_transform4({0, 0, 2 * window_z - 1, 1}, inverse_);
    return color_max * clamp01(factor(math::abs(eye.z / eye.w)));
  }

  // The largest that leaves out only depths with hardly any fog.
  int range_exponent() const {
    if (orthographic()) return 0;
    const bool linear = in_.mode == GL_LINEAR;
    const float hardly_fogged = linear ? 242 : 249.5f;
    int k = linear ? exponent_of_linear_start() : 0;
    while (k < largest_exponent && value_at(table_start(k + 1)) >= hardly_fogged) ++k;
    return k;
  }

 private:
  // Its depths are spread evenly, and the nearest may be fogged too, when they lie behind the eye.
  bool orthographic() const { return in_.projection[11] == 0; }

  float factor(float distance) const {
    if (in_.mode == GL_LINEAR) return in_.end == in_.start ? 0 : (in_.end - distance) / (in_.end - in_.start);
    const float depth = in_.density * distance;
    return math::exp(in_.mode == GL_EXP ? -depth : -depth * depth);
  }

  int exponent_of_linear_start() const {
    const float m10 = in_.projection[10], m14 = in_.projection[14];
    const float near_plane = -0.5f * m14 * ((m10 + 1) / (1 - m10) + 1);
    const Vec4 clip = matrix_transform4({0, 0, -std::max(std::min(in_.start, in_.end), near_plane), 1}, projection_);
    const float window_z = math::abs(0.5f * clip.z / clip.w + 0.5f);
    int k = 0;
    while (k < largest_exponent && window_z >= table_start(k + 1)) ++k;
    return k;
  }

  const FogTableInputs& in_;
  MatrixRecord projection_{}, inverse_{};
};

}  // namespace

void update_fog(GLContext* gc) {
  DeviceState& device = gc->device;
  RegisterImage& registers = device.registers;
  uint32_t fog = registers.fog;
  const bool enabled = gc->enables.has(Enable::fog);
  const bool table = enabled && !device.software_path && fog_uses_table(gc);
  set_vertex_fog(gc, enabled && !table);
  if (enabled && device.software_path) return;

  FogControl::enable.set(fog, enabled);
  FogControl::per_vertex.set(fog, enabled && !table);
  if (enabled) FogControl::color.set(fog, gc->fog.packed);
  registers.update(registers.fog, fog, RegisterDirty::fog);

  if (table && device.fog_table_inputs != fog_table_inputs(gc)) {
    device.fog_table_inputs = fog_table_inputs(gc);
    registers.dirty |= RegisterDirty::fog_table;
  }
}

void compute_fog_table(GLContext* gc) {
  const FogTableInputs& inputs = gc->device.fog_table_inputs;
  if (!inputs.mode) return;  // the table was never in use
  RegisterImage& registers = gc->device.registers;
  const FogCurve curve(inputs);

  // With the range reversed, the chip's last part of it would be the near one.
  const int k = inputs.reversed ? 0 : curve.range_exponent();
  const float start = table_start(k), step = (1 - start) / FogTable::entries;
  for (int i = 0; i < FogTable::entries; ++i) {
    registers.fog_table[inputs.reversed ? FogTable::entries - 1 - i : i] =
        static_cast<uint8_t>(round_nearest(curve.value_at(start + static_cast<float>(i) * step)));
  }
  uint32_t fog = registers.fog;
  FogControl::range_exponent.set(fog, k);
  registers.update(registers.fog, fog, RegisterDirty::fog);
}

}  // namespace zephrel
