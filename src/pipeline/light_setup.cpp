// Deriving each enabled light's record, and choosing its procedure.
#include "gl/context.h"
#include "pipeline/arrays.h"
#include "pipeline/light_contributions.h"
#include "pipeline/lighting.h"

namespace zephrel {

namespace {

// Positions, cones and a local viewer are all worked out per vertex in eye space. Only plain
// directional lights can be met with untransformed normals.
bool needs_eye_space(const GLContext* gc, const LightState& light) {
  // Normals are brought to unit length only on their way into eye space.
  return gc->lighting.local_viewer || light.is_spot || light.source->position.w != 0 ||
         gc->enables.has(Enable::normalize);
}

// Needs the lighting mode to be final, as the directional procedures differ by space. The light's
// own specular colour decides here; whether the material reflects any is tested per vertex through
// has_specular.
LightContributionFn choose_contribution(const GLContext* gc, const LightState& light) {
  using namespace light_terms;
  const LightSource& source = *light.source;
  const bool shiny = source.specular.rgb() != Vec3{};
  // A directional spot light shines through its cone alike for every vertex, and is worked out as a positional one.
  if (source.position.w == 0 && !light.is_spot) {
    // With a local viewer the half vector changes from vertex to vertex, so the one stored by
    // derive_light will not do. The general procedure computes it, and gives an attenuation of 1
    // for a light at infinity.
    if (gc->lighting.local_viewer) return light_general;
    if (gc->derived_lighting.in_eye_space()) return shiny ? light_directional_spec : light_directional_diffuse;
    return shiny ? light_directional_spec_obj : light_directional_diffuse_obj;
  }
  // Constant 1 with the other two at 0 divides by 1 at any distance, so the attenuation can be
  // left out.
  const bool fades =
      source.constant_attenuation != 1 || source.linear_attenuation != 0 || source.quadratic_attenuation != 0;
  if (light.is_spot && fades) return shiny ? light_general : light_spot_atten;
  if (light.is_spot) return shiny ? light_spot_spec : light_spot;
  if (fades) return shiny ? light_point_atten_spec : light_point_atten;
  return shiny ? light_point_spec : light_point;
}

void derive_light(GLContext* gc, LightState& light, LightSource& source) {
  light.source = &source;
  light.is_spot = source.spot_cutoff != no_spot_cutoff;
  if (light.is_spot) {
    light.spot_direction = normalize_vec3(source.spot_direction);
    // Comparing cosines spares an arccosine per vertex: a cutoff of 60 degrees becomes a limit of
    // 0.5, and a cosine of 0.5 or more lies inside.
    light.spot_cosine_limit = math::cos(source.spot_cutoff * radians_per_degree);
    power_table_follow(gc, light.spot_table, source.spot_exponent);
  }
  if (source.position.w == 0) {
    light.eye.direction = normalize_vec3(source.position.xyz());
    // The viewer is taken to be infinitely far along +z. A light direction of (0, 1, 0) gives (0,
    // 1, 1) scaled to unit length, about (0, 0.71, 0.71).
    light.eye.half_vector = normalize_vec3(light.eye.direction + Vec3{0, 0, 1});
  }
}

void build_light_states(GLContext* gc) {
  DerivedLighting& derived = gc->derived_lighting;
  derived.lighting_mode = LightingMode::object_space;
  derived.object_vectors_stale = true;
  // Points at the pointer to fill next, so the first light needs no special case. With lights 0
  // and 2 enabled the list runs first_light, 0, 2, null; the final null also cuts off any link
  // remaining from an earlier build.
  LightState** link = &derived.first_light;
  for (int i = 0; i < limits::lights; ++i) {
    if (!(gc->enables.lights >> i & 1)) continue;
    LightState& light = derived.lights[i];
    derive_light(gc, light, gc->lighting.sources[i]);
    // One such light puts the lighting of all of them into eye space.
    if (needs_eye_space(gc, light)) derived.lighting_mode = LightingMode::eye_space;
    *link = &light;
    link = &light.next;
  }
  *link = nullptr;
  // A second pass, because a later light can still change the mode. If light 0 is directional and
  // light 1 a spot, choosing in the first loop would give light 0 the object-space procedure.
  for (LightState* light = derived.first_light; light; light = light->next)
    light->contribution = choose_contribution(gc, *light);
}

}  // namespace

// Gives every light and material a table to hold from the start, including lights that never
// become spots. It fails before anything is held, so false leaves no holds to undo.
bool lighting_init(GLContext* gc) {
  DerivedLighting& derived = gc->derived_lighting;
  PowerTable* initial = power_table_find(gc, 0);
  if (!initial) return false;
  for (LightState& light : derived.lights) power_table_hold(gc, light.spot_table, initial);
  for (DerivedMaterial& material : derived.materials) power_table_hold(gc, material.spec_table, initial);
  return true;
}

// The holders let go first; the tables themselves are freed last.
void lighting_free(GLContext* gc) {
  for (LightState& light : gc->derived_lighting.lights) power_table_release(gc, light.spot_table);
  for (DerivedMaterial& material : gc->derived_lighting.materials) power_table_release(gc, material.spec_table);
  power_tables_free(gc);
}

void light_validate(GLContext* gc) {
  // With lighting off the derived records stay as they were, so this has to run again once
  // lighting is enabled.
  if (!gc->enables.has(Enable::lighting)) return;
  build_light_states(gc);
  light_update_materials(gc, MaterialChange::all, MaterialChange::all);
}

}  // namespace zephrel
