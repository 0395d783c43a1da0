// Vertex transforms in the form of each processor. None reads beyond the components of a source element.
#pragma once

#include "pipeline/clip_code.h"

namespace zephrel {

// The matrix and every array but the source are 16-byte aligned.
struct TransformJob {
  const float* matrix;
  const uint8_t* source;
  size_t stride;
  Vec4* clip_positions;
  Vec4* window_positions;  // meaningful only where the code is 0
  const ViewportTransform* viewport;
  ClipCode* clip_codes;
  size_t count;
};

// Each returns the summary of the codes.
ClipCode transform_clip_2d_x87(const TransformJob& job);
ClipCode transform_clip_3d_x87(const TransformJob& job);
ClipCode transform_clip_4d_x87(const TransformJob& job);

ClipCode transform_clip_2d_sse(const TransformJob& job);
ClipCode transform_clip_3d_sse(const TransformJob& job);
ClipCode transform_clip_4d_sse(const TransformJob& job);

// For the forms that leave it out of their loop, where some w may have no reciprocal: the usable codes of the vertices
// inside every plane, and their OR.
ClipCode mark_unusable(const TransformJob& job);

// These take the matrix by rows.
ClipCode transform_clip_2d_3dnow(const TransformJob& job);
ClipCode transform_clip_3d_3dnow(const TransformJob& job);
ClipCode transform_clip_4d_3dnow(const TransformJob& job);
void transpose_matrix4(const float* source, float* destination);

// These also test the batch's eye positions against the user's planes.
ClipCode transform_clip_user_2d(const GLContext* gc, const TransformJob& job);
ClipCode transform_clip_user_3d(const GLContext* gc, const TransformJob& job);
ClipCode transform_clip_user_4d(const GLContext* gc, const TransformJob& job);

void transform_points3_x87(const float* matrix, size_t stride, const void* source, Vec4* out, int count);
void transform_points3_sse(const float* matrix, size_t stride, const void* source, Vec4* out, int count);
void transform_points3_3dnow(const float* matrix, size_t stride, const void* source, Vec4* out, int count);
void transform_points4(const float* matrix, size_t stride, const void* source, Vec4* out, int count);

// The results are of unit length, or zero.
void transform_normals_x87(const float* matrix, size_t stride, const void* source, Vec3* out, int count);
void transform_normals_3dnow(const float* matrix, size_t stride, const void* source, Vec3* out, int count);

inline const float* element_at(const void* source, size_t stride, size_t i) {
  return reinterpret_cast<const float*>(static_cast<const uint8_t*>(source) + i * stride);
}

// One row of a matrix, or a plane, times a point of N components; its terms lie `step` floats apart.
template <int N>
inline float row_times_point(const float* row, size_t step, const float* point) {
  float sum = row[0] * point[0] + row[step] * point[1];
  if constexpr (N > 2) sum += row[2 * step] * point[2];
  if constexpr (N > 3) return sum + row[3 * step] * point[3];
  return sum + row[3 * step];
}

}  // namespace zephrel
