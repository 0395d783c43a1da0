// What lighting derives from the lights and materials. Colours run from 0 to color_max.
#pragma once

#include <array>
#include <cstdint>

#include "base/vec.h"
#include "gl/attributes.h"
#include "pipeline/power_table.h"

namespace zephrel {

struct GLContext;
struct LightState;

// A light's colours times those of one face's material.
struct LightProducts {
  Vec3 ambient, diffuse, specular;
  bool has_specular;
};

struct DerivedMaterial {
  Vec3 scene_color;  // the emission and the light model's ambient term
  float alpha;
  PowerTable* spec_table;  // never null
};

// One face of one vertex while it is being lit.
struct LightingWork {
  Vec3 color;
  Vec3 specular;
  const Vec3* normal;
  const Vec4* eye_position;
  const PowerTable* spec_table;
  const SinglePrecisionScope* precision;
  bool local_viewer;
};

// Adds one light's terms to the sums.
using LightContributionFn = void (*)(const LightState& light, const LightProducts& products, LightingWork& work);

// The unit vectors of a directional light for an infinite viewer.
struct LightDirections {
  Vec3 direction;
  Vec3 half_vector;
};

struct LightState {
  std::array<LightProducts, face_count> products;
  LightContributionFn contribution;
  LightState* next;  // of the enabled ones
  const LightSource* source;
  LightDirections eye, object;
  bool is_spot;
  Vec3 spot_direction;
  float spot_cosine_limit;
  PowerTable* spot_table;  // never null
};

// Object space spares the transform of positions and normals, and does when every light allows it.
enum class LightingMode : uint32_t { object_space, eye_space };

struct DerivedLighting {
  LightingMode lighting_mode;
  bool object_vectors_stale;  // the modelview or a light has changed since LightState::object was worked out
  LightState* first_light;
  std::array<LightState, limits::lights> lights;
  std::array<DerivedMaterial, face_count> materials;
  PowerTableCache power_tables;

  // Copies the current colour into one face's material, by the colour-material mode.
  void (*color_material)(GLContext* gc, Face face);

  bool in_eye_space() const { return lighting_mode == LightingMode::eye_space; }
};

}  // namespace zephrel
