// Small vectors, colours and rectangles.
#pragma once

#include <algorithm>
#include <cstdint>

namespace zephrel {

// Value types for geometry, colour and pixel areas, with arithmetic that also works in constant
// expressions. The vector and colour operators go component by component, with dot and cross as
// the exceptions, and do not clamp. Colours exist both as four floats and as one packed word, and
// rectangles are half-open, so neighbours that share an edge share no pixel.
struct Vec2 {
  float x, y;
  // Compares as floats do: 0 equals -0, and a vector holding a NaN differs even from itself.
  friend constexpr bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  float x, y, z;
  friend constexpr bool operator==(const Vec3&, const Vec3&) = default;
};

struct Vec4 {
  float x, y, z, w;
  constexpr Vec3 xyz() const { return {x, y, z}; }
  friend constexpr bool operator==(const Vec4&, const Vec4&) = default;
};

// From an application's values of any type, each by its value.
template <class T>
constexpr Vec3 vec3_from(const T* v) {
  return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

template <class T>
constexpr Vec4 vec4_from(const T* v) {
  return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3])};
}

constexpr Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(const Vec3& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vec3 operator*(const Vec3& a, float k) { return {a.x * k, a.y * k, a.z * k}; }
constexpr Vec3 operator*(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
constexpr Vec3& operator+=(Vec3& a, const Vec3& b) { return a = a + b; }
constexpr float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the operands matters, as swapping them negates the result: x (1, 0, 0) with y (0,
// 1, 0) gives z (0, 0, 1).
constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

constexpr Vec4 operator+(const Vec4& a, const Vec4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vec4 operator-(const Vec4& a, const Vec4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vec4 operator*(const Vec4& a, float k) { return {a.x * k, a.y * k, a.z * k, a.w * k}; }
constexpr float dot(const Vec4& a, const Vec4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

struct Color {
  float r, g, b, a;
  constexpr Vec3 rgb() const { return {r, g, b}; }
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

constexpr Color operator+(const Color& p, const Color& q) { return {p.r + q.r, p.g + q.g, p.b + q.b, p.a + q.a}; }
constexpr Color operator-(const Color& p, const Color& q) { return {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a}; }
constexpr Color operator*(const Color& p, const Color& q) { return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a}; }
constexpr Color operator*(const Color& p, float k) { return {p.r * k, p.g * k, p.b * k, p.a * k}; }
constexpr Color& operator+=(Color& p, const Color& q) { return p = p + q; }

// 0xAARRGGBB, the form in which colours travel through the pipeline and reach the chip.
using PackedColor = uint32_t;

// Each channel must already lie in 0 to 255, since nothing is masked: a green of 256 would set the
// lowest bit of red. Red 255, green 128, blue 0 and alpha 255 give 0xFFFF8000.
constexpr PackedColor pack_color(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return a << 24 | r << 16 | g << 8 | b;
}

// Each channel from 0 to 255.
constexpr Color unpack_color(PackedColor c) {
  return {float(c >> 16 & 0xFF), float(c >> 8 & 0xFF), float(c & 0xFF), float(c >> 24)};
}

// The pixels with x0 <= x < x1 and y0 <= y < y1.
struct Rect {
  int x0, y0, x1, y1;

  constexpr int width() const { return x1 - x0; }
  constexpr int height() const { return y1 - y0; }
  // Also true for reversed edges, which a negative size produces; width() or height() is then
  // negative.
  constexpr bool empty() const { return x1 <= x0 || y1 <= y0; }
  constexpr bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  constexpr bool contains(const Rect& r) const { return r.x0 >= x0 && r.x1 <= x1 && r.y0 >= y0 && r.y1 <= y1; }
  constexpr Rect moved(int dx, int dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// All zero when the two do not overlap.
constexpr Rect intersect(const Rect& a, const Rect& b) {
  // From 0, 0, 10, 10 and 5, 5, 20, 20 comes 5, 5, 10, 10. Areas that merely touch give a zero
  // width or height and so count as not overlapping.
  const Rect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return r.empty() ? Rect{} : r;
}

// A rectangle from an application's position and size, cut to a range in which no later sum can wrap.
constexpr Rect rect_from_size(int x, int y, int width, int height) {
  // With edges held to 2^28 either way, a width is at most 2^29, well inside an int.
  constexpr int64_t reach = 1 << 28;
  auto limit = [](int64_t v) { return static_cast<int>(std::clamp(v, -int64_t{reach}, int64_t{reach})); };
  // The sums are made in 64 bits, because x + width may overflow an int before it can be limited.
  // At x 2147483647 with width 1, both edges become 268435456 and the rectangle is empty.
  return {limit(x), limit(y), limit(int64_t{x} + width), limit(int64_t{y} + height)};
}

}  // namespace zephrel
