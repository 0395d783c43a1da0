// The SSE forms of the vertex transforms and of glColor4f.
#include "pipeline/simd/sse.h"

#include <array>
#include <span>

#include "pipeline/color_commands.h"
#include "pipeline/transform.h"

namespace zephrel {
namespace {

constexpr size_t prefetch_distance = 64;

// By two masks of lanes: which of x, y and z exceed w, and above those which of all four fall below -w.
constexpr auto code_by_lanes = [] {
  constexpr ClipCode lane_codes[7] = {clip_x_max, clip_y_max, clip_z_max, clip_x_min, clip_y_min, clip_z_min, 0};
  std::array<ClipCode, 128> table{};
  for (unsigned lanes = 0; lanes < table.size(); ++lanes) {
    for (int lane = 0; lane < 7; ++lane) table[lanes] |= lanes >> lane & 1 ? lane_codes[lane] : 0;
  }
  return table;
}();

struct Columns {
  __m128 x, y, z, w;
};

SSE_INLINE Columns load_columns(const float* matrix) {
  return {_mm_load_ps(matrix), _mm_load_ps(matrix + 4), _mm_load_ps(matrix + 8), _mm_load_ps(matrix + 12)};
}

// Straight from memory: in the DLL, a float that passes through a variable passes through the x87.
SSE_INLINE __m128 load_spread(const float* value) {
  __m128 v;
  asm("movss %1, %0\n\tshufps $0, %0, %0" : "=x"(v) : "m"(*value));
  return v;
}

template <int N>
SSE_INLINE __m128 transform_point(const Columns& m, const float* point) {
  __m128 sum = _mm_add_ps(_mm_mul_ps(load_spread(point), m.x), _mm_mul_ps(load_spread(point + 1), m.y));
  if constexpr (N > 2) sum = _mm_add_ps(sum, _mm_mul_ps(load_spread(point + 2), m.z));
  if constexpr (N > 3) return _mm_add_ps(sum, _mm_mul_ps(load_spread(point + 3), m.w));
  return _mm_add_ps(sum, m.w);
}

// The 32-bit build has no register to spare for the stride, and adds it straight from memory; the compiler would load
// it first.
SSE_INLINE void advance(const uint8_t*& source, const size_t& stride) {
#ifdef _WIN32
  asm("addl %1, %0" : "+r"(source) : "m"(stride));
#else
  source += stride;
#endif
}

// The processor's estimate and one Newton step.
SSE_INLINE __m128 reciprocal(__m128 w) {
  __m128 estimate = _mm_rcp_ps(w);
  const __m128 correction = _mm_mul_ps(_mm_mul_ps(w, estimate), estimate);
  asm("" : "+x"(estimate) : "x"(correction));  // the doubling comes last, and so needs no register of its own
  return _mm_sub_ps(_mm_add_ps(estimate, estimate), correction);
}

template <int N>
SSE_INLINE ClipCode transform_clip(const TransformJob job) {
  const SseControlScope control;
  const Columns matrix = load_columns(job.matrix);
  const __m128 scale = _mm_load_ps(&job.viewport->scale_x), offset = _mm_load_ps(&job.viewport->offset_x);
  const __m128 signs = _mm_set1_ps(-0.0f), unit_w = _mm_setr_ps(0, 0, 0, 1);
  const __m128 xyz_lanes = _mm_cmpeq_ps(unit_w, _mm_setzero_ps());

  ClipCode any = 0;
  __m128 sum = _mm_setzero_ps();  // of the window positions, to show a w without a reciprocal
  const uint8_t* source = job.source;
  Vec4 *clip = job.clip_positions, *window = job.window_positions;
  SSE_UNROLLED
  for (ClipCode& code : std::span(job.clip_codes, job.count)) {
    asm("prefetchnta %c1(%0)" : : "r"(source), "i"(prefetch_distance));
    const __m128 position = transform_point<N>(matrix, reinterpret_cast<const float*>(source));
    _mm_store_ps(&clip++->x, position);
    advance(source, job.stride);

    // A lane that is not a number fails every compare, so the second one puts it outside.
    const __m128 w = _mm_shuffle_ps(position, position, _MM_SHUFFLE(3, 3, 3, 3));
    const unsigned above = _mm_movemask_ps(_mm_cmplt_ps(w, position));
    const unsigned below = _mm_movemask_ps(_mm_cmpnle_ps(_mm_xor_ps(w, signs), position));
    code = code_by_lanes[below * 8 + above];
    any |= code;

    const __m128 projected = _mm_mul_ps(_mm_or_ps(_mm_and_ps(position, xyz_lanes), unit_w), reciprocal(w));
    const __m128 placed = _mm_add_ps(_mm_mul_ps(projected, scale), offset);
    _mm_store_ps(&window++->x, placed);
    sum = _mm_add_ps(sum, placed);
  }
  // A w that has no reciprocal gives a reciprocal that is not a number, or, rounded toward zero, one that no w
  // with a reciprocal comes near. Either shows in the sum.
  if (_mm_movemask_ps(_mm_cmpnlt_ps(sum, _mm_set1_ps(0x1p127f)))) [[unlikely]]
    any |= mark_unusable(job);

  return summarize(job.clip_codes, job.count, any);
}

}  // namespace

SSE_ROUTINE ClipCode transform_clip_2d_sse(const TransformJob& job) { return transform_clip<2>(job); }
SSE_ROUTINE ClipCode transform_clip_3d_sse(const TransformJob& job) { return transform_clip<3>(job); }
SSE_ROUTINE ClipCode transform_clip_4d_sse(const TransformJob& job) { return transform_clip<4>(job); }

SSE_ROUTINE void transform_points3_sse(const float* matrix, size_t stride, const void* source, Vec4* out, int count) {
  const SseControlScope control;
  const Columns columns = load_columns(matrix);
  for (int i = 0; i < count; ++i) _mm_store_ps(&out[i].x, transform_point<3>(columns, element_at(source, stride, i)));
}

SSE_ROUTINE void APIENTRY glColor4f_sse(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  __m128 color = _mm_setr_ps(blue, green, red, alpha);
  const SseControlScope control;
  asm volatile("" : "+x"(color));  // or the product could be formed before the rounding is set
  color = _mm_mul_ps(color, _mm_set1_ps(color_max));
  const __m64 words = _mm_packs_pi32(_mm_cvtps_pi32(color), _mm_cvtps_pi32(_mm_movehl_ps(color, color)));
  store_packed_color(_mm_cvtsi64_si32(_mm_packs_pu16(words, words)));
  _mm_empty();
}

}  // namespace zephrel
