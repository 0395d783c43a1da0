// The vertex transforms that every processor can run.
#include "pipeline/transform.h"

#include <array>
#include <bit>
#include <cstddef>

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

// Where a run of vertices stands. The codes' pointer is the one index of the loop: a position takes four times the
// bytes of a code, so that the positions lie at a fixed distance from four times its value. So do the source's
// positions where they too are 16 bytes apart, as in the driver's own arrays; `source` is then that distance.
struct X87Run {
  ClipCode* code;
  uintptr_t source, clip_base, window_base;
};

// Multiplies by one coordinate of the source position.
#define X87_TIMES_POINT(at, offset) \
  ".if %c[indexed]\n\t"             \
  "fmuls 4*" at "+" offset          \
  "(%[source],%[code],4)\n\t"       \
  ".else\n\t"                       \
  "fmuls " offset                   \
  "(%[source])\n\t"                 \
  ".endif\n\t"

// One vertex of the run, whose code lies `at` bytes beyond run.code; `out` is where a vertex that is not inside leaves.
// clang-format off
#define X87_INSIDE_VERTEX(at, out)                            \
  ".irp row, 0, 4, 8, 12\n\t"                                 \
  "flds \\row+%[frame]\n\t"                                   \
  X87_TIMES_POINT(at, "0")                                    \
  "flds 16+\\row+%[frame]\n\t"                                \
  X87_TIMES_POINT(at, "4")                                    \
  "faddp\n\t"                                                 \
  ".if %c[n] > 2\n\t"                                         \
  "flds 32+\\row+%[frame]\n\t"                                \
  X87_TIMES_POINT(at, "8")                                    \
  "faddp\n\t"                                                 \
  ".endif\n\t"                                                \
  ".if %c[n] > 3\n\t"                                         \
  "flds 48+\\row+%[frame]\n\t"                                \
  X87_TIMES_POINT(at, "12")                                   \
  "faddp\n\t"                                                 \
  ".else\n\t"                                                 \
  "fadds 48+\\row+%[frame]\n\t"                               \
  ".endif\n\t"                                                \
  "fstps 4*" at "+\\row(%[clip],%[code],4)\n\t"               \
  ".endr\n\t"                                                 \
  "movl 4*" at "+12(%[clip],%[code],4), %k[w]\n\t"            \
  "lea -0x800000(%[w]), %k[scratch]\n\t"                      \
  "cmpl $0x7effffff, %k[scratch]\n\t"                         \
  "ja " out "\n\t"                                            \
  ".irp axis, 0, 4, 8\n\t"                                    \
  "movl 4*" at "+\\axis(%[clip],%[code],4), %k[scratch]\n\t"  \
  "andl $0x7fffffff, %k[scratch]\n\t"                         \
  "cmpl %k[scratch], %k[w]\n\t"                               \
  "jl " out "\n\t"                                            \
  ".endr\n\t"                                                 \
  "movl $0, " at "(%[code])\n\t"                              \
  "fld1\n\t"                                                  \
  "fdivs 4*" at "+12(%[clip],%[code],4)\n\t"                  \
  "flds 4*" at "+8(%[clip],%[code],4)\n\t"                    \
  "fmul %%st(1), %%st\n\t"                                    \
  "fmuls 72+%[frame]\n\t"                                     \
  "fadds 88+%[frame]\n\t"                                     \
  "flds 4*" at "+4(%[clip],%[code],4)\n\t"                    \
  "fmul %%st(2), %%st\n\t"                                    \
  "fmuls 68+%[frame]\n\t"                                     \
  "fadds 84+%[frame]\n\t"                                     \
  "flds 4*" at "(%[clip],%[code],4)\n\t"                      \
  "fmul %%st(3), %%st\n\t"                                    \
  "fmuls 64+%[frame]\n\t"                                     \
  "fadds 80+%[frame]\n\t"                                     \
  "fstps 4*" at "(%[window],%[code],4)\n\t"                   \
  "fstps 4*" at "+4(%[window],%[code],4)\n\t"                 \
  "fstps 4*" at "+8(%[window],%[code],4)\n\t"                 \
  "fstps 4*" at "+12(%[window],%[code],4)\n\t"                \
  ".if %c[indexed] == 0\n\t"                                  \
  "add %[stride], %[source]\n\t"                              \
  ".endif\n\t"
// clang-format on

// Takes the vertices from run.code on for as long as they lie inside every plane, as nearly all do: stores each one's
// clip position, its code 0 and its window position. It stops at the end, or at a vertex that lies outside or whose
// w has no reciprocal, with only that one's clip position stored.
//
// A row at a time, each stored at once, spares the x87 its exchanges. While w is positive and has a reciprocal, the
// bit patterns of the stored words tell whether a coordinate lies within w, and put one that is not a finite number
// outside. Four vertices a turn; a count that is not a multiple of four starts the first turn late.
template <int N, bool Indexed>
void transform_inside_run(const X87Frame& frame, X87Run& run, const ClipCode* end, const size_t& stride) {
  uintptr_t w, scratch;
  asm volatile(
      "mov %[end], %[scratch]\n\t"
      "sub %[code], %[scratch]\n\t"
      "je 30f\n\t"
      "andl $12, %k[scratch]\n\t"
      "je 20f\n\t"
      "cmpl $8, %k[scratch]\n\t"
      "jb 13f\n\t"
      "je 12f\n\t"
      "sub $4, %[code]\n\t"
      "jmp 21f\n"
      "12:\n\t"
      "sub $8, %[code]\n\t"
      "jmp 22f\n"
      "13:\n\t"
      "sub $12, %[code]\n\t"
      "jmp 23f\n"
      "20:\n\t" X87_INSIDE_VERTEX("0", "30f")
      "21:\n\t" X87_INSIDE_VERTEX("4", "31f")
      "22:\n\t" X87_INSIDE_VERTEX("8", "32f")
      "23:\n\t" X87_INSIDE_VERTEX("12", "33f")
      "add $16, %[code]\n\t"
      "cmp %[end], %[code]\n\t"
      "jne 20b\n\t"
      "jmp 30f\n"
      "33:\n\t"
      "add $4, %[code]\n"
      "32:\n\t"
      "add $4, %[code]\n"
      "31:\n\t"
      "add $4, %[code]\n"
      "30:"
      : [code] "+r"(run.code), [source] "+r"(run.source), [w] "=&r"(w), [scratch] "=&r"(scratch)
      : [clip] "r"(run.clip_base), [window] "r"(run.window_base), [frame] "m"(frame), [end] "m"(end),
        [stride] "m"(stride), [n] "i"(N), [indexed] "i"(Indexed)
      : "cc", "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
}
#undef X87_INSIDE_VERTEX
#undef X87_TIMES_POINT

template <int N>
ClipCode transform_clip_x87(const TransformJob& job) {
  static_assert(offsetof(X87Frame, viewport) == 64);
  X87Frame frame;
  copy_words(&frame.matrix, reinterpret_cast<const std::array<float, 16>*>(job.matrix));
  copy_words(&frame.viewport, reinterpret_cast<const decltype(frame.viewport)*>(job.viewport));
  const ClipCode* const end = job.clip_codes + job.count;
  const uintptr_t codes = reinterpret_cast<uintptr_t>(job.clip_codes);
  const size_t stride = job.stride;
  const bool indexed = stride == sizeof(Vec4);
  X87Run run{job.clip_codes, reinterpret_cast<uintptr_t>(job.source) - (indexed ? 4 * codes : 0),
             reinterpret_cast<uintptr_t>(job.clip_positions) - 4 * codes,
             reinterpret_cast<uintptr_t>(job.window_positions) - 4 * codes};
  ClipCode any = 0;
  for (;;) {
    if (indexed) {
      transform_inside_run<N, true>(frame, run, end, stride);
    } else {
      transform_inside_run<N, false>(frame, run, end, stride);
    }
    if (run.code == end) break;
    // Never 0: the vertex lies outside a plane, or its w has no reciprocal.
    *run.code = frustum_code_by_bits(*reinterpret_cast<const Vec4*>(run.clip_base + 4 * uintptr_t(run.code)));
    any |= *run.code;
    ++run.code;
    if (!indexed) run.source += stride;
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
