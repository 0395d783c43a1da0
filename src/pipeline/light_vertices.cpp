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
  // The eye-space vectors go through the inverse modelview, so they can be compared directly with
  // normals and positions as the application gave them. A modelview with scale changes their
  // length, so each is brought back to unit length here.
  const MatrixRecord& inverse = update_modelview_inverse(gc);
  for (LightState* light = gc->derived_lighting.first_light; light; light = light->next) {
    light->object.direction = normalize_vec3(matrix_transform_direction(light->eye.direction, inverse));
    light->object.half_vector = normalize_vec3(matrix_transform_direction(light->eye.half_vector, inverse));
  }
  // Later object-space batches reuse these vectors until something sets the flag again.
  gc->derived_lighting.object_vectors_stale = false;
}

// Normals go through the inverse transpose of the modelview, which keeps them at right angles to the surface under any
// scale; they are brought to unit length after it.
void transform_normals_to_eye_space(GLContext* gc, int first, int count) {
  // The record holds the inverse only, so the transpose is made here. Only the upper 3x3 part is
  // copied: for row 0 and column 1, transposed[4] takes inverse[1]. The translation entries stay
  // zero, since a normal has a direction but no place.
  const std::array<float, 16>& inverse = update_modelview_inverse(gc).m;
  alignas(16) std::array<float, 16> transposed{};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) transposed[4 * column + row] = inverse[4 * row + column];
  }
  VertexBuffer& vb = gc->vb;
  // Source and destination both start at `first`, so the eye normals of vertices handled earlier
  // in the batch are kept.
  vb.transform_normals(transposed.data(), vb.normal_ptr.stride, &vb.normal_ptr[first], vb.eye_normals + first, count);
}

// Normals and positions are decided separately. Each is redone only if its array has changed and a
// work bit asks for it; otherwise the eye-space values of an earlier pass stay in the buffer and
// the lighting loop reads those.
void transform_to_eye_space(GLContext* gc, int first, int count) {
  VertexBuffer& vb = gc->vb;
  const float* modelview = gc->matrices.modelview.top->matrix.m.data();
  if (gc->arrays.changed.has(ClientArray::normal) && vb.work_bits.has(FlushWork::eye_normals)) {
    transform_normals_to_eye_space(gc, first, count);
  }
  if (gc->arrays.changed.has(ClientArray::vertex) && vb.work_bits.has(FlushWork::eye_positions)) {
    // The two direct transforms expect three or four components throughout the batch. Every other
    // format goes through transform_to_eye.
    if (vb.batch_format.none(BatchFormat::position3 | BatchFormat::position4))
      return transform_to_eye(gc, first, count);
    const auto transform = vb.batch_format.has(BatchFormat::position4) ? vb.transform_points4 : vb.transform_points3;
    transform(modelview, vb.position_ptr.stride, &vb.position_ptr[first], vb.eye_positions + first, count);
  }
}

// The whole part of the channel clamped to [0, color_max]; NaN gives 0.
[[gnu::always_inline]] inline uint32_t truncate_channel(const SinglePrecisionScope& precision, float channel) {
  // For example, 12.9 gives 12, -0.5 truncates to 0 and passes the second test, and -3.2 gives -3
  // and falls through to 0. A channel of 1e20 does not fit an integer and comes back as INT32_MIN;
  // being positive, it gives the top value.
  constexpr auto top = static_cast<uint32_t>(color_max);
  const int32_t whole = precision.truncate(channel);
  if (whole > int32_t{top}) return top;
  if (whole >= 0) return whole;
  // The processor's answer for NaN and for what lies beyond the range of integers.
  return whole == INT32_MIN && channel > 0 ? top : 0;
}

// Alpha is left at zero so that the caller can OR in the material's alpha.
[[gnu::always_inline]] inline PackedColor pack_rgb(const SinglePrecisionScope& precision, const Vec3& c) {
  return pack_color(truncate_channel(precision, c.x), truncate_channel(precision, c.y),
                    truncate_channel(precision, c.z), 0);
}

// Whose contribution the loop calls: each light's own, or one that every light has, which the loop then has built in.
// A single light spares the loop over the lights, and with it the sums' round trips through memory.
struct OwnContribution {
  // Lights of different kinds may be in the list, so the loop over them is needed even if there is
  // just one.
  static constexpr bool single_light = false;
  static void add(const LightState& light, const LightProducts& products, LightingWork& work) {
    light.contribution(light, products, work);
  }
};

// Valid only if every enabled light has this very contribution and, with SingleLight, if exactly
// one light is enabled. pick_light_faces checks both before it chooses an instance.
template <LightContributionFn Contribution, bool SingleLight>
struct SharedContribution {
  static constexpr bool single_light = SingleLight;
  static void add(const LightState& light, const LightProducts& products, LightingWork& work) {
    Contribution(light, products, work);
  }
};

// Lights the vertices from `first` up to but not including `end` for one face. In eye space it
// reads what transform_to_eye_space left in the buffer; in object space it reads the normals from
// their source at the source's own stride.
template <Face Side, bool EyeSpace, class Contribution>
void light_face(GLContext* gc, const SinglePrecisionScope& precision, int first, int end) {
  const VertexBuffer& vb = gc->vb;
  const DerivedLighting& derived = gc->derived_lighting;
  const DerivedMaterial& material = derived.materials[Side];
  const StridedArray<Vec3> normals = EyeSpace ? StridedArray<Vec3>{vb.eye_normals, sizeof(Vec3)} : vb.normal_ptr;
  const bool separate_specular = vb.work_bits.has(FlushWork::separate_specular);
  PackedColor* colors = Side == front_face ? vb.front_colors : vb.back_colors;
  PackedColor* secondary = Side == front_face ? vb.front_secondary : vb.back_secondary;
  // Lighting takes alpha from the material alone, so one value serves every vertex.
  const PackedColor alpha = pack_color(0, 0, 0, truncate_channel(precision, material.alpha));

  // Null when no light is enabled. It is dereferenced only in the single-light instances, which
  // are chosen only when there is a light.
  const LightState* only_light = derived.first_light;
  LightingWork work{};
  work.spec_table = material.spec_table;
  work.precision = &precision;
  work.local_viewer = gc->lighting.local_viewer;
  for (int i = first; i < end; ++i) {
    // With no light enabled, this is the final colour.
    work.color = material.scene_color;
    work.specular = {};
    // The back face is lit with the normal reversed.
    const Vec3 reversed = Side == back_face ? -normals[i] : Vec3{};
    work.normal = Side == front_face ? &normals[i] : &reversed;
    // In object space the pointer stays null, so contributions used there must not read it.
    if (EyeSpace) work.eye_position = &vb.eye_positions[i];
    // A vertex with w of 0 has no finite position, so the general contribution replaces the chosen
    // one, even for a single light. Testing EyeSpace first keeps the null pointer of object space
    // from being read.
    const bool at_infinity = EyeSpace && work.eye_position->w == 0;
    if (Contribution::single_light && !at_infinity) {
      Contribution::add(*only_light, only_light->products[Side], work);
    } else {
      for (const LightState* light = derived.first_light; light; light = light->next) {
        if (at_infinity) {
          light_terms::light_general(*light, light->products[Side], work);
        } else {
          Contribution::add(*light, light->products[Side], work);
        }
      }
    }
    if (separate_specular) {
      colors[i] = pack_rgb(precision, work.color) | alpha;
      secondary[i] = pack_rgb(precision, work.specular) | alpha;
    } else {
      // The sums are added before the clamp: a diffuse part of 0.9 and a specular part of 0.3 of
      // color_max together give color_max. The secondary colours are not written in this case.
      colors[i] = pack_rgb(precision, work.color + work.specular) | alpha;
    }
  }
}

template <bool EyeSpace, class Contribution = OwnContribution>
void light_faces(GLContext* gc, const SinglePrecisionScope& precision, int first, int end) {
  light_face<front_face, EyeSpace, Contribution>(gc, precision, first, end);
  if (gc->lighting.two_sided) light_face<back_face, EyeSpace, Contribution>(gc, precision, first, end);
}

using LightFacesFn = decltype(&light_faces<false>);

// The contribution of every enabled light, when they have one.
LightContributionFn shared_contribution(const DerivedLighting& derived) {
  // Null stands both for no lights and for lights that differ.
  const LightState* first = derived.first_light;
  if (!first) return nullptr;
  for (const LightState* light = first->next; light; light = light->next) {
    if (light->contribution != first->contribution) return nullptr;
  }
  return first->contribution;
}

// Directional lights, the commonest, have loops of their own.
template <bool EyeSpace>
LightFacesFn pick_light_faces(const DerivedLighting& derived) {
  using namespace light_terms;
  constexpr LightContributionFn diffuse = EyeSpace ? light_directional_diffuse : light_directional_diffuse_obj;
  constexpr LightContributionFn specular = EyeSpace ? light_directional_spec : light_directional_spec_obj;
  const LightContributionFn shared = shared_contribution(derived);
  // Testing `shared` first also guarantees that first_light is not null.
  const bool single = shared && !derived.first_light->next;
  if (shared == diffuse) {
    return single ? light_faces<EyeSpace, SharedContribution<diffuse, true>>
                  : light_faces<EyeSpace, SharedContribution<diffuse, false>>;
  }
  if (shared == specular) {
    return single ? light_faces<EyeSpace, SharedContribution<specular, true>>
                  : light_faces<EyeSpace, SharedContribution<specular, false>>;
  }
  // Mixed lights, other kinds of light and an empty list end here. For an empty list the loop adds
  // nothing to the scene colour.
  return light_faces<EyeSpace>;
}

}  // namespace

void light_vertices(GLContext* gc) {
  VertexBuffer& vb = gc->vb;
  // Marking the vertices as lit at once lets a repeated call return early. With lit_count 4 and
  // count 10, this call handles vertices 4 to 9 and the next starts at 10.
  const int first = std::exchange(vb.lit_count, vb.count);
  if (first >= vb.count) return;

  const SinglePrecisionScope precision;
  transform_to_eye_space(gc, first, vb.count - first);
  // The transform comes before this test because eye-space values have work bits of their own and
  // may be wanted without lighting.
  if (!vb.work_bits.has(FlushWork::lighting)) return;
  // For a locked range in which none of these changed, the colours already in the buffer still
  // hold.
  if (gc->arrays.changed.none(ClientArray::vertex | ClientArray::normal | ClientArray::color)) return;

  const DerivedLighting& derived = gc->derived_lighting;
  if (derived.in_eye_space()) return pick_light_faces<true>(derived)(gc, precision, first, vb.count);
  // Worked out only when an object-space batch needs them. Eye-space lighting leaves the flag set
  // for a later switch of mode.
  if (derived.object_vectors_stale) matrix_transform_list(gc);
  pick_light_faces<false>(derived)(gc, precision, first, vb.count);
}

void light_pending_vertices(GLContext* gc) {
  if (gc->begin_state == BeginState::inside && gc->vb.work_bits.has(FlushWork::lighting)) light_vertices(gc);
}

}  // namespace zephrel
