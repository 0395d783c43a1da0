// The answer to a query, before it is converted to the type that the application asked for.
#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <type_traits>

#include "base/rounding.h"
#include "base/vec.h"
#include "gl/api/types.h"
#include "gl/limits.h"

namespace zephrel {

// 1.0 is the largest integer.
constexpr GLint color_to_query_int(double unit) { return floor_to_int(unit * double{INT32_MAX}); }

class QueryValue {
 public:
  // Booleans, integers, enumerants and plain floats; an integer query rounds halves away from zero.
  template <class... T>
  requires(sizeof...(T) > 0 && (std::is_arithmetic_v<T> && ...)) constexpr QueryValue(T... values)
      : values_{as_double(values)...}, count_(sizeof...(T)) {}
  constexpr QueryValue(const Vec3& v) : QueryValue(v.x, v.y, v.z) {}
  constexpr QueryValue(const Vec4& v) : QueryValue(v.x, v.y, v.z, v.w) {}
  constexpr QueryValue(const Color& c) : QueryValue(c.r, c.g, c.b, c.a) {}

  template <class T, size_t N>
  constexpr QueryValue(const std::array<T, N>& values) : count_(N) {
    for (size_t i = 0; i < N; ++i) values_[i] = as_double(values[i]);
  }

  // Values of which 1.0 is the largest integer.
  static constexpr QueryValue normalised(QueryValue value) {
    value.normalised_ = true;
    return value;
  }

  // A colour that is stored scaled by color_max. Its maximum comes back as exactly 1.
  static constexpr QueryValue scaled_color(const Color& color) {
    QueryValue value = normalised(color);
    for (double& channel : value.values_) channel /= color_max;
    return value;
  }

  // T is GLboolean, GLint, GLfloat or GLdouble.
  template <class T>
  void write(T* out) const {
    for (int i = 0; i < count_; ++i) out[i] = convert<T>(values_[i]);
  }

 private:
  // Names and masks keep their bits through an integer query.
  template <class T>
  static constexpr double as_double(T value) {
    if constexpr (std::is_same_v<T, GLuint>) return static_cast<GLint>(value);
    return static_cast<double>(value);
  }

  template <class T>
  T convert(double value) const {
    if constexpr (std::is_same_v<T, GLboolean>) {
      return value != 0;
    } else if constexpr (std::is_same_v<T, GLint>) {
      return normalised_ ? color_to_query_int(value) : round_away(value);
    } else {
      return normalised_ ? static_cast<float>(value) : static_cast<T>(value);
    }
  }

  std::array<double, 16> values_{};
  int count_;
  bool normalised_ = false;
};

}  // namespace zephrel
