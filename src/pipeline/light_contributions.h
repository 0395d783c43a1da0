// What one light adds to one vertex: a family of procedures, each of which leaves out what its lights lack.
#pragma once

#include <bit>
#include <cstdint>

#include "base/flags.h"
#include "base/math.h"
#include "pipeline/light_state.h"

namespace zephrel {

namespace light_terms {

// Returns a vector whose square is exactly 1 unchanged, saving the root. A zero vector stays zero
// instead of being divided by its length, so it contributes nothing to later dot products.
inline Vec3 unit(const Vec3& v) {
  const float square = dot(v, v);
  if (square == 1) return v;
  return square > 0 ? v * (1 / math::sqrt(square)) : Vec3{};
}

// From the vertex to the light, either of which may lie at infinity.
inline Vec3 light_vector(const Vec4& vertex, const Vec4& light) {
  // This is the difference of the two points multiplied through by both w, which avoids dividing.
  // With both w at 1 it is the plain difference: a light at (0, 10, -5) and a vertex at (0, 0, -5)
  // give (0, 10, 0).
  if (vertex.w != 0 && light.w != 0) return light.xyz() * vertex.w - vertex.xyz() * light.w;
  if (vertex.w != 0) return light.xyz();
  return light.w != 0 ? -vertex.xyz() : light.xyz() - vertex.xyz();
}

// Expects the vector before it is brought to unit length, since its length is the distance. The
// root is taken only if a term needs it. Constant 1, linear 0 and quadratic 0.01 at distance 10
// give 1 / (1 + 1) = 0.5. A zero divisor yields 0, which leaves the light out.
inline float attenuation(const LightSource& source, const Vec3& to_light) {
  if (source.position.w == 0) return 1;
  float divisor = source.constant_attenuation;
  if (source.linear_attenuation != 0 || source.quadratic_attenuation != 0) {
    const float square = dot(to_light, to_light);
    divisor += source.linear_attenuation * math::sqrt(square) + source.quadratic_attenuation * square;
  }
  return divisor != 0 ? 1 / divisor : 0;
}

inline float spot_factor(const LightState& light, const Vec3& to_light, const LightingWork& work) {
  // The vector runs from the vertex to the light and the spot direction runs away from the light,
  // hence the minus. Both must have unit length for this to be a cosine.
  const float cosine = -dot(to_light, light.spot_direction);
  const bool inside = cosine >= light.spot_table->threshold && cosine >= light.spot_cosine_limit;
  return inside ? light.spot_table->power(cosine, *work.precision) : 0;
}

inline void add_specular(const LightProducts& products, const Vec3& half_vector, float factor, LightingWork& work) {
  // Nonzero differences of floats are never rounded to zero, so this is the test of the cosine against the threshold.
  const float above = dot(*work.normal, half_vector) - work.spec_table->threshold;
  if (above >= 0)
    work.specular += products.specular * (factor * work.spec_table->power_above_threshold(above, *work.precision));
}

// Bits to be combined; a procedure built without a bit contains no code for that term.
enum Term : unsigned { plain = 0, attenuated = 1, spot = 2, specular = 4 };

template <unsigned Terms>
void positional(const LightState& light, const LightProducts& products, LightingWork& work) {
  const Vec3 offset = light_vector(*work.eye_position, light.source->position);
  const Vec3 to_light = unit(offset);
  float factor = Terms & attenuated ? attenuation(*light.source, offset) : 1;
  // The light is asked again because the general procedure also serves lights that are not spots,
  // whose cone values are not derived.
  if ((Terms & spot) && light.is_spot) factor *= spot_factor(light, to_light, work);
  // Outside the cone even the ambient part is dropped. Written as a negation, the test also turns
  // away a factor that is not a number.
  if (!(factor > 0)) return;

  Vec3 term = products.ambient;
  if (const float cosine = dot(*work.normal, to_light); cosine > 0) {
    term += products.diffuse * cosine;
    if ((Terms & specular) && products.has_specular) {
      // A local viewer sits at the eye-space origin, so the direction to it differs for each
      // vertex. Otherwise it is the same z axis that derive_light uses for its half vector.
      const Vec3 to_viewer = work.local_viewer ? unit(-work.eye_position->xyz()) : Vec3{0, 0, 1};
      add_specular(products, unit(to_light + to_viewer), factor, work);
    }
  }
  // Only ambient and diffuse are scaled here; add_specular has already applied the factor to its
  // part.
  work.color += term * factor;
}

// Built into the loops for lights that all have one of these.
template <unsigned Terms, LightDirections LightState::*Space>
[[gnu::always_inline]] inline void directional(const LightState& light, const LightProducts& products,
                                               LightingWork& work) {
  // Space picks the eye or the object vectors, and the normal in the work record has to be in that
  // same space.
  const LightDirections& vectors = light.*Space;
  const float cosine = dot(*work.normal, vectors.direction);
  // Tests the sign bit as an integer. Minus zero counts as facing away, while plus zero goes on
  // with a diffuse part of nothing.
  if (std::bit_cast<int32_t>(cosine) < 0) {
    work.color += products.ambient;
    return;
  }
  work.color += products.ambient + products.diffuse * cosine;
  if ((Terms & specular) && products.has_specular) add_specular(products, vectors.half_vector, 1, work);
}

// Handles every kind of light, since each of its terms tests the light itself. The narrower ones
// below are right only for lights that truly lack the omitted terms.
inline constexpr LightContributionFn light_general = positional<attenuated | spot | specular>;
inline constexpr LightContributionFn light_point = positional<plain>;
inline constexpr LightContributionFn light_point_spec = positional<specular>;
inline constexpr LightContributionFn light_point_atten = positional<attenuated>;
inline constexpr LightContributionFn light_point_atten_spec = positional<attenuated | specular>;
inline constexpr LightContributionFn light_spot = positional<spot>;
inline constexpr LightContributionFn light_spot_spec = positional<spot | specular>;
inline constexpr LightContributionFn light_spot_atten = positional<spot | attenuated>;
inline constexpr LightContributionFn light_directional_diffuse = directional<plain, &LightState::eye>;
inline constexpr LightContributionFn light_directional_spec = directional<specular, &LightState::eye>;
inline constexpr LightContributionFn light_directional_diffuse_obj = directional<plain, &LightState::object>;
inline constexpr LightContributionFn light_directional_spec_obj = directional<specular, &LightState::object>;

}  // namespace light_terms

}  // namespace zephrel
