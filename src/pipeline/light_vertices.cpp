// The lighting loop, which also takes the batch into eye space.
#include "base/processor.h"
#include "base/rounding.h"
#include "gl/context.h"
#include "pipeline/light_contributions.h"
#include "pipeline/lighting.h"
#include "pipeline/pipeline.h"

namespace zephrel {

namespace {

// Lighting in object space moves the lights once instead of every normal.
void matrix_transform_list(GLContext* gc) {
  const MatrixRecord& inverse = update_modelview_inverse(gc);
  for (LightState* light = gc->derived_lighting.first_light; light; light = light->next) {
    light->object.direction = normalize_vec3(matrix_transform_direction(light->eye.direction, inverse));
    light->object.half_vector = normalize_vec3(matrix_transform_direction(light->eye.half_vector, inverse));
  }
  gc->derived_lighting.object_vectors_stale = false;
}

void transform_to_eye_space(GLContext* gc, int first, int count) {
  VertexBuffer& vb = gc->vb;
  const float* modelview = gc->matrices.modelview.top->matrix.m.data();
  if (gc->arrays.changed.has(ClientArray::normal) && vb.work_bits.has(FlushWork::eye_normals)) {
    vb.transform_normals(modelview, vb.normal_ptr.stride, &vb.normal_ptr[first], vb.eye_normals + first, count);
  }
  if (gc->arrays.changed.has(ClientArray::vertex) && vb.work_bits.has(FlushWork::eye_positions)) {
    if (vb.batch_format.none(BatchFormat::position3 | BatchFormat::position4))
      return transform_to_eye(gc, first, count);
    const auto transform = vb.batch_format.has(BatchFormat::position4) ? vb.transform_points4 : vb.transform_points3;
    transform(modelview, vb.position_ptr.stride, &vb.position_ptr[first], vb.eye_positions + first, count);
  }
}

uint32_t truncate_channel(float channel) {
  return static_cast<uint32_t>(static_cast<int>(clamp_to(channel, 0.0f, color_max)));
}

[[gnu::always_inline]] inline PackedColor pack_rgb(const Vec3& c) {
  return pack_color(truncate_channel(c.x), truncate_channel(c.y), truncate_channel(c.z), 0);
}

template <Face Side, bool EyeSpace>
void light_face(GLContext* gc, int first, int end) {
  const VertexBuffer& vb = gc->vb;
  const DerivedLighting& derived = gc->derived_lighting;
  const DerivedMaterial& material = derived.materials[Side];
  const StridedArray<Vec3> normals = EyeSpace ? StridedArray<Vec3>{vb.eye_normals, sizeof(Vec3)} : vb.normal_ptr;
  const bool separate_specular = vb.work_bits.has(FlushWork::separate_specular);
  PackedColor* colors = Side == front_face ? vb.front_colors : vb.back_colors;
  PackedColor* secondary = Side == front_face ? vb.front_secondary : vb.back_secondary;
  const PackedColor alpha = pack_color(0, 0, 0, truncate_channel(material.alpha));

  LightingWork work{};
  work.spec_table = material.spec_table;
  work.local_viewer = gc->lighting.local_viewer;
  for (int i = first; i < end; ++i) {
    work.color = material.scene_color;
    work.specular = {};
    work.normal = Side == front_face ? normals[i] : -normals[i];
    if (EyeSpace) work.eye_position = &vb.eye_positions[i];
    const bool at_infinity = EyeSpace && work.eye_position->w == 0;
    for (const LightState* light = derived.first_light; light; light = light->next) {
      (at_infinity ? light_terms::light_general : light->contribution)(*light, light->products[Side], work);
    }
    if (separate_specular) {
      colors[i] = pack_rgb(work.color) | alpha;
      secondary[i] = pack_rgb(work.specular) | alpha;
    } else {
      colors[i] = pack_rgb(work.color + work.specular) | alpha;
    }
  }
}

template <bool EyeSpace>
void light_faces(GLContext* gc, int first, int end) {
  light_face<front_face, EyeSpace>(gc, first, end);
  if (gc->lighting.two_sided) light_face<back_face, EyeSpace>(gc, first, end);
}

}  // namespace

void light_vertices(GLContext* gc) {
  VertexBuffer& vb = gc->vb;
  const int first = std::exchange(vb.lit_count, vb.count);
  if (first >= vb.count) return;

  SinglePrecisionScope precision;
  transform_to_eye_space(gc, first, vb.count - first);
  if (!vb.work_bits.has(FlushWork::lighting)) return;
  if (gc->arrays.changed.none(ClientArray::vertex | ClientArray::normal | ClientArray::color)) return;

  if (gc->derived_lighting.in_eye_space()) return light_faces<true>(gc, first, vb.count);
  if (gc->derived_lighting.object_vectors_stale) matrix_transform_list(gc);
  light_faces<false>(gc, first, vb.count);
}

void light_pending_vertices(GLContext* gc) {
  if (gc->begin_state == BeginState::inside && gc->vb.work_bits.has(FlushWork::lighting)) light_vertices(gc);
}

}  // namespace zephrel
