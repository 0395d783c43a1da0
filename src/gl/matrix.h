// Matrices that know their own class, and the arithmetic on them.
#pragma once

#include <array>
#include <cstdint>

#include "base/vec.h"

namespace zephrel {

enum class MatrixType : uint32_t { general, affine3d, affine2d, scale_translate, identity, pixel_exact };

struct MatrixRecord;

// Transforms a point of 2, 3 or 4 floats. The result may overwrite the point.
using PointTransformFn = void (*)(const float* point, Vec4* result, const MatrixRecord* matrix);

struct alignas(16) MatrixRecord {
  std::array<float, 16> m;  // row r, column c at 4c + r
  MatrixType type;
  PointTransformFn xform2, xform3, xform4;
};

inline constexpr float radians_per_degree = 0.017453292f;

// Each of these leaves the result with the procedures of its type.
void matrix_identity(MatrixRecord* matrix);
// destination = a x b, with the type of the product; it may be one of the operands.
void matrix_multiply(MatrixRecord* destination, const MatrixRecord* a, const MatrixRecord* b);
// A singular matrix leaves the destination's elements as they were.
void matrix_invert(MatrixRecord* destination, const MatrixRecord* source);
void set_matrix_procs(MatrixRecord* matrix);

Vec4 matrix_transform4(const Vec4& v, const MatrixRecord& matrix);
// The upper left 3 x 3 times a direction.
Vec3 matrix_transform_direction(const Vec3& v, const MatrixRecord& matrix);
// The row vector times the matrix: how a plane goes through the inverse of what moves the points.
Vec4 matrix_transform_plane(const Vec4& plane, const MatrixRecord& matrix);

// Accurate to a few millionths; the zero vector stays as it is.
Vec3 normalize_vec3(const Vec3& v);

}  // namespace zephrel
