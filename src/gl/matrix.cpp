// Matrix arithmetic, and the point transforms of each class of matrix.
#include "gl/matrix.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "base/math.h"

namespace zephrel {

namespace {

// Leaves out the products that are zero for the matrix's class, or for a point of so few components.
template <MatrixType Type, int Components>
void xform(const float* point, Vec4* result, const MatrixRecord* matrix) {
  const auto& m = matrix->m;
  // The copy is what lets the result overwrite the point. Components that were not given become z
  // = 0 and w = 1.
  const float in[4] = {point[0], point[1], Components > 2 ? point[2] : 0, Components > 3 ? point[3] : 1};
  const auto row = [&](int r) {
    // The identity passes each coordinate through. Every class but the general one has the last
    // row (0, 0, 0, 1), so w passes through as well.
    if (Type == MatrixType::identity || (Type != MatrixType::general && r == 3)) return in[r];
    // Starts with the translation column. With fewer than four components w is 1 and the
    // multiplication is dropped.
    float sum = Components > 3 ? m[12 + r] * in[3] : m[12 + r];
    for (int c = 0; c < std::min(Components, 3); ++c) {
      // General and affine3d matrices use all columns, affine2d mixes only x and y, and the rest
      // use the diagonal. For affine2d, row 0 is m[0] * x + m[4] * y plus translation, while row 2
      // is m[10] * z plus translation.
      const bool mixes = Type <= MatrixType::affine3d || (Type == MatrixType::affine2d && r < 2 && c < 2);
      if (mixes || c == r) sum += m[4 * c + r] * in[c];
    }
    return sum;
  };
  *result = {row(0), row(1), row(2), row(3)};
}

// One row of the table below: the same class of matrix for points of two, three and four
// components. The rows must keep the order of MatrixType, whose value is the index; pixel_exact
// shares the procedures of scale_translate.
struct PointTransforms {
  PointTransformFn xform2, xform3, xform4;
};

constexpr PointTransformFn xform2_general = xform<MatrixType::general, 2>;
constexpr PointTransformFn xform3_general = xform<MatrixType::general, 3>;
constexpr PointTransformFn xform4_general = xform<MatrixType::general, 4>;
constexpr PointTransformFn xform2_affine3d = xform<MatrixType::affine3d, 2>;
constexpr PointTransformFn xform3_affine3d = xform<MatrixType::affine3d, 3>;
constexpr PointTransformFn xform4_affine3d = xform<MatrixType::affine3d, 4>;
constexpr PointTransformFn xform2_affine2d = xform<MatrixType::affine2d, 2>;
constexpr PointTransformFn xform3_affine2d = xform<MatrixType::affine2d, 3>;
constexpr PointTransformFn xform4_affine2d = xform<MatrixType::affine2d, 4>;
constexpr PointTransformFn xform2_scale_translate = xform<MatrixType::scale_translate, 2>;
constexpr PointTransformFn xform3_scale_translate = xform<MatrixType::scale_translate, 3>;
constexpr PointTransformFn xform4_scale_translate = xform<MatrixType::scale_translate, 4>;
constexpr PointTransformFn xform2_identity = xform<MatrixType::identity, 2>;
constexpr PointTransformFn xform3_identity = xform<MatrixType::identity, 3>;
constexpr PointTransformFn xform4_identity = xform<MatrixType::identity, 4>;

// By MatrixType.
constexpr PointTransforms point_transforms[] = {
    {xform2_general, xform3_general, xform4_general},
    {xform2_affine3d, xform3_affine3d, xform4_affine3d},
    {xform2_affine2d, xform3_affine2d, xform4_affine2d},
    {xform2_scale_translate, xform3_scale_translate, xform4_scale_translate},
    {xform2_identity, xform3_identity, xform4_identity},
    {xform2_scale_translate, xform3_scale_translate, xform4_scale_translate},
};

// A smaller MatrixType is a more general one, so the product takes the smaller of the two. The
// third operand caps it: two pixel_exact factors (5) give scale_translate (3), and only a product
// with the identity keeps pixel_exact.
constexpr MatrixType product_type(MatrixType a, MatrixType b) {
  if (a == MatrixType::identity) return b;
  if (b == MatrixType::identity) return a;
  return std::min({a, b, MatrixType::scale_translate});
}

// The determinant of what is left without one row and one column, with the sign of that place.
double cofactor(const std::array<float, 16>& m, int row, int column) {
  // Steps over the removed row and column: with column 1 removed, c = 0, 1, 2 reads columns 0, 2,
  // 3. Returning double keeps the products below from being rounded to float.
  const auto at = [&](int r, int c) -> double { return m[4 * (c + (c >= column)) + r + (r >= row)]; };
  const double minor = at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
                       at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
                       at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
  return (row + column) % 2 ? -minor : minor;
}

void invert_general(std::array<float, 16>& inverse, const std::array<float, 16>& m) {
  double adjugate[16];
  // Index i is row i % 4, column i / 4 of the inverse, but takes the cofactor of row i / 4, column
  // i % 4. That swap is the transpose an adjugate needs: element 1 gets the cofactor of row 0,
  // column 1.
  for (int i = 0; i < 16; ++i) adjugate[i] = cofactor(m, i / 4, i % 4);
  // Expands along row 0, whose elements lie 4 apart and whose cofactors are the first four stored
  // above.
  const double determinant = m[0] * adjugate[0] + m[4] * adjugate[1] + m[8] * adjugate[2] + m[12] * adjugate[3];
  // Returns before anything is written, which keeps the destination's earlier elements for a
  // singular matrix.
  if (determinant == 0) return;
  const double scale = 1 / determinant;
  for (int i = 0; i < 16; ++i) inverse[i] = static_cast<float>(adjugate[i] * scale);
}

// The last row is (0, 0, 0, 1).
void invert_affine(std::array<float, 16>& inverse, const std::array<float, 16>& m) {
  double adjugate[3][3];  // by row, then column
  for (int r = 0; r < 3; ++r) {
    // Row r of the adjugate is the cross product of the other two columns, taken in cyclic order:
    // 1 and 2, then 2 and 0, then 0 and 1. That order makes the signs come out right without a
    // separate step.
    const float* p = &m[4 * ((r + 1) % 3)];
    const float* q = &m[4 * ((r + 2) % 3)];
    adjugate[r][0] = double{p[1]} * q[2] - double{p[2]} * q[1];
    adjugate[r][1] = double{p[2]} * q[0] - double{p[0]} * q[2];
    adjugate[r][2] = double{p[0]} * q[1] - double{p[1]} * q[0];
  }
  const double determinant = adjugate[0][0] * m[0] + adjugate[0][1] * m[1] + adjugate[0][2] * m[2];
  if (determinant == 0) return;

  const double scale = 1 / determinant;
  // Clears the destination while m is still needed for the translation below, so the two must be
  // different arrays.
  inverse = {};
  inverse[15] = 1;
  for (int r = 0; r < 3; ++r) {
    const double* row = adjugate[r];
    for (int c = 0; c < 3; ++c) inverse[4 * c + r] = static_cast<float>(row[c] * scale);
    // The inverse translation is the old one taken through the inverted 3 x 3 and negated. A scale
    // of 2 with a translation of 6 gives a scale of 0.5 and a translation of -3.
    inverse[12 + r] = static_cast<float>(-(row[0] * m[12] + row[1] * m[13] + row[2] * m[14]) * scale);
  }
}

Vec4 column(const MatrixRecord& matrix, int c) {
  const float* m = &matrix.m[4 * c];
  return {m[0], m[1], m[2], m[3]};
}

}  // namespace

void set_matrix_procs(MatrixRecord* matrix) {
  const PointTransforms& transforms = point_transforms[static_cast<int>(matrix->type)];
  matrix->xform2 = transforms.xform2;
  matrix->xform3 = transforms.xform3;
  matrix->xform4 = transforms.xform4;
}

void matrix_identity(MatrixRecord* matrix) {
  matrix->m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  matrix->type = MatrixType::identity;
  set_matrix_procs(matrix);
}

[[gnu::flatten]] void matrix_multiply(MatrixRecord* destination, const MatrixRecord* a, const MatrixRecord* b) {
  // The columns are collected here first because the destination may be a or b, which are read
  // until the loop ends.
  std::array<Vec4, 4> columns;
  for (int c = 0; c < 4; ++c) columns[c] = matrix_transform4(column(*b, c), *a);
  destination->m = std::bit_cast<std::array<float, 16>>(columns);
  destination->type = product_type(a->type, b->type);
  set_matrix_procs(destination);
}

void matrix_invert(MatrixRecord* destination, const MatrixRecord* source) {
  (source->type == MatrixType::general ? invert_general : invert_affine)(destination->m, source->m);
  // The inverse of an affine or a scaling matrix has its zeros in the same places, so the
  // shortcuts of the source's type still fit.
  destination->type = source->type;
  set_matrix_procs(destination);
}

// Does the full product whatever the type says, and does not need the record's procedures to be
// set.
Vec4 matrix_transform4(const Vec4& v, const MatrixRecord& matrix) {
  return column(matrix, 0) * v.x + column(matrix, 1) * v.y + column(matrix, 2) * v.z + column(matrix, 3) * v.w;
}

Vec3 matrix_transform_direction(const Vec3& v, const MatrixRecord& matrix) {
  return column(matrix, 0).xyz() * v.x + column(matrix, 1).xyz() * v.y + column(matrix, 2).xyz() * v.z;
}

Vec4 matrix_transform_plane(const Vec4& plane, const MatrixRecord& matrix) {
  return {dot(plane, column(matrix, 0)), dot(plane, column(matrix, 1)), dot(plane, column(matrix, 2)),
          dot(plane, column(matrix, 3))};
}

Vec3 normalize_vec3(const Vec3& v) {
  const float square = dot(v, v);
  // A square beyond the floats, or below their normal range, says nothing of the direction: the vector is first
  // brought near unit length. Without a direction it is the zero vector.
  if (!(square >= std::numeric_limits<float>::min() && square <= std::numeric_limits<float>::max())) {
    // Infinite and NaN components give the zero vector, which callers can test for.
    if (!math::is_finite(v.x) || !math::is_finite(v.y) || !math::is_finite(v.z)) return {};
    const float largest = std::max({math::abs(v.x), math::abs(v.y), math::abs(v.z)});
    if (!(largest > 0)) return {};
    // Recurses once at most: the largest component is now 1 in size, so the square lies between 1
    // and 3. For {0, 3e30, 4e30} the square overflows, but {0, 0.75, 1} gives 1.5625.
    return normalize_vec3({v.x / largest, v.y / largest, v.z / largest});
  }
  // A vector of exact unit length comes back unchanged instead of picking up the error of the
  // estimate.
  if (square == 1) return v;

  // An estimate of the inverse square root from the bits, then two Newton steps folded into one expression.
  constexpr uint32_t estimate_bias = 0x5F375A00;
  // Shifting the bits right halves the exponent and the subtraction negates it, which is roughly
  // what an inverse square root does. It needs a positive, normal float, as the range test above
  // ensures.
  const float estimate = std::bit_cast<float>(estimate_bias - (std::bit_cast<uint32_t>(square) >> 1));
  const float d = square * estimate * estimate;
  const float f = 3 - d;
  // One step gives estimate * f / 2; putting that into the second gives estimate * f * (12 - d * f
  // * f) / 16. With a perfect estimate d = 1 and f = 2, and the factor is 2 * 8 / 16 = 1.
  return v * (estimate * f * (12 - d * f * f) * 0.0625f);
}

}  // namespace zephrel
