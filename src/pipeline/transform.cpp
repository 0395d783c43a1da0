// The vertex transforms that every processor can run.
#include "pipeline/transform.h"

#include <array>
#include <bit>

#include "base/copy_words.h"
#include "base/math.h"
#include "base/unaligned.h"
#include "pipeline/pipeline.h"

namespace zephrel {
namespace {

template <int N>
[[gnu::always_inline]] inline Vec4 transform_point(const float* m, const float* point) {
  return {row_times_point<N>(m, 4, point), row_times_point<N>(m + 1, 4, point), row_times_point<N>(m + 2, 4, point),
          row_times_point<N>(m + 3, 4, point)};
}

// The x87 is slow to compare. While w is positive and has a reciprocal, as it nearly always does, the bit patterns
// give the same answer, and put a coordinate that is not a finite number outside. They are read from memory, where
// the x87 has stored the position.
[[gnu::noinline]] ClipCode frustum_code_by_bits(const Vec4& p) {
  const auto word = [](const float& f) { return load_unaligned<int32_t>(&f); };
  const int32_t w = word(p.w);
  if (!has_reciprocal(w)) return vertex_code(p);

  auto axis_code = [w](int32_t bits, ClipCode above, ClipCode below) -> ClipCode {
    if ((bits & INT32_MAX) <= w) return 0;
    return bits < 0 ? below : above;
  };
  return axis_code(word(p.x), clip_x_max, clip_x_min) | axis_code(word(p.y), clip_y_max, clip_y_min) |
         axis_code(word(p.z), clip_z_max, clip_z_min);
}

// Whether a vertex lies inside, by the same bit patterns: the common case, kept short, and the rest apart.
[[gnu::always_inline]] inline bool inside_by_bits(const Vec4& p) {
  const auto magnitude = [](const float& f) { return load_unaligned<int32_t>(&f) & INT32_MAX; };
  const int32_t w = load_unaligned<int32_t>(&p.w);
  return has_reciprocal(w) && magnitude(p.x) <= w && magnitude(p.y) <= w && magnitude(p.z) <= w;
}

template <int N, class Classify>
ClipCode transform_clip(const TransformJob job, Classify classify) {
  ClipSummary summary;
  for (size_t i = 0; i < job.count; ++i) {
    const Vec4 position = transform_point<N>(job.matrix, element_at(job.source, job.stride, i));
    job.clip_positions[i] = position;
    const ClipCode code = classify(position, i);
    job.clip_codes[i] = code;
    summary.add(code);
    if (code == 0) job.window_positions[i] = window_position(*job.viewport, position);
  }
  return summary.result();
}

// The matrix and the viewport in the routine's own frame, where the stack pointer reaches them and no store of the
// loop can change them: that leaves the registers to the arrays.
struct X87Frame {
  std::array<float, 16> matrix;
  struct {
    float scale_x, scale_y, scale_z, one;
    float offset_x, offset_y, offset_z, zero;
  } viewport;
};

template <int N>
ClipCode transform_clip_x87(const TransformJob job) {
  X87Frame frame;
  copy_words(&frame.matrix, reinterpret_cast<const std::array<float, 16>*>(job.matrix));
  copy_words(&frame.viewport, reinterpret_cast<const decltype(frame.viewport)*>(job.viewport));
  ClipCode any = 0;
#pragma GCC unroll 2
  for (size_t i = 0; i < job.count; ++i) {
    Vec4& clip = job.clip_positions[i];
    const float* point = element_at(job.source, job.stride, i);
    // A row at a time, each stored at once, spares the x87 its exchanges. The codes read the stored words, where the
    // x87 would otherwise pass its values through memory once more.
#pragma GCC unroll 4
    for (int row = 0; row < 4; ++row) {
      float& coordinate = (&clip.x)[row];
      coordinate = row_times_point<N>(frame.matrix.data() + row, 4, point);
      asm("" : "+m"(coordinate));
    }
    const ClipCode code = inside_by_bits(clip) ? 0 : frustum_code_by_bits(clip);
    job.clip_codes[i] = code;
    any |= code;
    if (code == 0) job.window_positions[i] = window_position(frame.viewport, clip);
  }
  return summarize(job.clip_codes, job.count, any);
}

template <int N>
ClipCode transform_clip_user(const GLContext* gc, const TransformJob& job) {
  return transform_clip<N>(job, [gc](const Vec4& position, size_t i) {
    return vertex_code(position) | user_plane_code(gc, gc->vb.eye_positions[i]);
  });
}

template <int N>
void transform_points(const float* matrix, size_t stride, const void* source, Vec4* out, int count) {
  for (int i = 0; i < count; ++i) out[i] = transform_point<N>(matrix, element_at(source, stride, i));
}

}  // namespace

ClipCode mark_unusable(const TransformJob& job) {
  ClipCode marked = 0;
  for (size_t i = 0; i < job.count; ++i) {
    ClipCode& code = job.clip_codes[i];
    if (code == 0) marked |= code = usable_code(code, load_unaligned<uint32_t>(&job.clip_positions[i].w));
  }
  return marked;
}

ClipCode transform_clip_2d_x87(const TransformJob& job) { return transform_clip_x87<2>(job); }
ClipCode transform_clip_3d_x87(const TransformJob& job) { return transform_clip_x87<3>(job); }
ClipCode transform_clip_4d_x87(const TransformJob& job) { return transform_clip_x87<4>(job); }

ClipCode transform_clip_user_2d(const GLContext* gc, const TransformJob& job) {
  return transform_clip_user<2>(gc, job);
}
ClipCode transform_clip_user_3d(const GLContext* gc, const TransformJob& job) {
  return transform_clip_user<3>(gc, job);
}
ClipCode transform_clip_user_4d(const GLContext* gc, const TransformJob& job) {
  return transform_clip_user<4>(gc, job);
}

void transpose_matrix4(const float* source, float* destination) {
#pragma GCC unroll 4
  for (int row = 0; row < 4; ++row) {
#pragma GCC unroll 4
    for (int column = 0; column < 4; ++column) destination[4 * row + column] = source[4 * column + row];
  }
}

void transform_points3_x87(const float* matrix, size_t stride, const void* source, Vec4* out, int count) {
  transform_points<3>(matrix, stride, source, out, count);
}

void transform_points4(const float* matrix, size_t stride, const void* source, Vec4* out, int count) {
  transform_points<4>(matrix, stride, source, out, count);
}

void transform_to_eye(GLContext* gc, int first, int count) {
  const VertexBuffer& vb = gc->vb;
  transform_points<2>(gc->matrices.modelview.top->matrix.m.data(), vb.position_ptr.stride,
                      element_at(vb.position_ptr.pointer, vb.position_ptr.stride, first), vb.eye_positions + first,
                      count);
}

void transform_normals_x87(const float* m, size_t stride, const void* source, Vec3* out, int count) {
  const Vec3 row0{m[0], m[4], m[8]}, row1{m[1], m[5], m[9]}, row2{m[2], m[6], m[10]};
  for (int i = 0; i < count; ++i) {
    const float* given = element_at(source, stride, i);
    const Vec3 normal{given[0], given[1], given[2]};
    const Vec3 turned{dot(row0, normal), dot(row1, normal), dot(row2, normal)};
    const float squared = dot(turned, turned);
    out[i] = squared > 0 ? turned * (1 / math::sqrt(squared)) : Vec3{};
  }
}

}  // namespace zephrel
