// How the many forms of a vertex attribute become the pipeline's own. Commands and array converters share these, so
// that both give the same values.
#pragma once

#include <bit>
#include <type_traits>
#include <utility>

#include "base/copy_words.h"
#include "base/rounding.h"
#include "base/unaligned.h"
#include "base/vec.h"
#include "gl/api/types.h"
#include "gl/limits.h"

namespace zephrel {

template <class T>
constexpr Vec4 make_coordinates(T x, T y = 0, T z = 0, T w = 1) {
  return {float(x), float(y), float(z), float(w)};
}

// An application's vector of N floats, handed over whole so that it can be copied as words: through the x87 each float
// would take a load and a store of its own.
template <int N>
struct FloatVector {
  const GLfloat* components;
};

template <class... T>
inline constexpr int component_count = sizeof...(T);
template <int N>
inline constexpr int component_count<FloatVector<N>> = N;

// What make_coordinates gives, stored in place.
template <class... T>
[[gnu::always_inline]] inline void store_coordinates(Vec4& to, T... coordinates) {
  to = make_coordinates(coordinates...);
}

template <int N>
[[gnu::always_inline]] inline void store_coordinates(Vec4& to, FloatVector<N> from) {
  float* out = &to.x;
  for (int i = 0; i + 1 < N; i += 2) {
    copy_words(reinterpret_cast<Vec2*>(out + i), reinterpret_cast<const Vec2*>(from.components + i));
  }
  if constexpr (N % 2 != 0) out[N - 1] = load_unaligned<GLfloat>(from.components, N - 1);
  constexpr Vec4 defaults = make_coordinates(0.0f);
  for (int i = N; i < 4; ++i) out[i] = (&defaults.x)[i];
}

template <class T>
constexpr Vec3 make_normal(T x, T y, T z) {
  return {to_unit(x), to_unit(y), to_unit(z)};
}

template <class T>
constexpr Color make_color(T r, T g, T b) {
  return {to_unit(r), to_unit(g), to_unit(b), 1};
}

template <class T>
constexpr Color make_color(T r, T g, T b, T a) {
  return {to_unit(r), to_unit(g), to_unit(b), to_unit(a)};
}

// Floats that are not negative are ordered as their bit patterns are, which the x87 compares much faster.
inline constexpr int32_t float_one_bits = std::bit_cast<int32_t>(1.0f);

template <class T>
constexpr uint32_t to_channel(T c) {
  if constexpr (std::is_same_v<T, GLubyte>) {
    return c;
  } else if constexpr (std::is_same_v<T, GLbyte>) {
    return c < 0 ? 0 : c * 255u / 127u;
  } else {
    const float unit = to_unit(c);
    const auto bits = std::bit_cast<int32_t>(unit);
    return bits < 0 ? 0 : bits >= float_one_bits ? 255 : round_nearest(unit * color_max);
  }
}

template <class T>
constexpr PackedColor make_packed_color(T r, T g, T b) {
  return pack_color(to_channel(r), to_channel(g), to_channel(b), 255);
}

template <class T>
constexpr PackedColor make_packed_color(T r, T g, T b, T a) {
  return pack_color(to_channel(r), to_channel(g), to_channel(b), to_channel(a));
}

// Calls `use` with the N components of an application's vector.
template <int N, class T, class Use>
inline auto with_components(const void* vector, Use use) {
  return [&]<size_t... I>(std::index_sequence<I...>) { return use(load_unaligned<T>(vector, I)...); }
  (std::make_index_sequence<N>{});
}

// Defines a command and its vector form over `implementation`, which takes the components one by one.
#define ATTRIBUTE_COMMAND(name, vector_name, N, T, implementation)                            \
  void APIENTRY name(COMPONENTS_##N(T)) { implementation(COMPONENTS_##N()); }                 \
  void APIENTRY vector_name(const T* vector) {                                                \
    with_components<N, T>(vector, [](auto... components) { implementation(components...); }); \
  }
#define COMPONENTS_1(T) T x
#define COMPONENTS_2(T) T x, T y
#define COMPONENTS_3(T) T x, T y, T z
#define COMPONENTS_4(T) T x, T y, T z, T w

// The d, f, i and s forms of a command of N coordinates.
#define COORDINATE_COMMANDS(stem, N, implementation)                      \
  ATTRIBUTE_COMMAND(stem##N##d, stem##N##dv, N, GLdouble, implementation) \
  ATTRIBUTE_COMMAND(stem##N##f, stem##N##fv, N, GLfloat, implementation)  \
  ATTRIBUTE_COMMAND(stem##N##i, stem##N##iv, N, GLint, implementation)    \
  ATTRIBUTE_COMMAND(stem##N##s, stem##N##sv, N, GLshort, implementation)

// The same, where the float vector form hands the vector over whole.
#define COORDINATE_COMMANDS_BY_WORDS(stem, N, implementation)                                  \
  ATTRIBUTE_COMMAND(stem##N##d, stem##N##dv, N, GLdouble, implementation)                      \
  void APIENTRY stem##N##f(COMPONENTS_##N(GLfloat)) { implementation(COMPONENTS_##N()); }      \
  void APIENTRY stem##N##fv(const GLfloat* vector) { implementation(FloatVector<N>{vector}); } \
  ATTRIBUTE_COMMAND(stem##N##i, stem##N##iv, N, GLint, implementation)                         \
  ATTRIBUTE_COMMAND(stem##N##s, stem##N##sv, N, GLshort, implementation)

}  // namespace zephrel
