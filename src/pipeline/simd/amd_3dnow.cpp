// The 3DNow! forms of the vertex transforms and of glColor4f.
#include <span>

#include "pipeline/attribute_forms.h"
#include "pipeline/color_commands.h"
#include "pipeline/simd/pair.h"
#include "pipeline/transform.h"

namespace zephrel {
namespace {

using namespace pair;

alignas(8) constexpr float zeros[2] = {0, 0}, ones[2] = {1, 1}, zero_one[2] = {0, 1};
alignas(8) constexpr float channel_maxima[2] = {color_max, color_max};
// The codes of the lanes (x, y, z, w), for masks that are -1 where a lane lies inside: each inside lane takes its code
// away from all six. A lane that is not a number never compares as inside.
alignas(8) constexpr int16_t codes_above[4] = {clip_x_max, clip_y_max, clip_z_max, 0};
alignas(8) constexpr int16_t codes_below[4] = {clip_x_min, clip_y_min, clip_z_min, 0};
constexpr ClipCode every_frustum_plane = 0x3F;
// Added to the bits of w: both sums are positive only for the patterns from FLT_MIN to FLT_MAX, whose reciprocal is
// finite.
alignas(8) constexpr int32_t reciprocal_range[2] = {-0x00800000, 0x00800000};

// The matrix and the viewport, in the routine's own frame, where no store of the loop can reach them: the compiler
// then never loads them again, and the instructions take them straight from memory.
struct alignas(8) Constants {
  float rows[16];
  float scale_xy[2], scale_z1[2], offset_xy[2], offset_z1[2];
};

PAIR_INLINE void copy_pairs(float* to, const float* from, int pairs) {
  for (int i = 0; i < pairs; ++i) store(to + 2 * i, load(from + 2 * i));
}

PAIR_INLINE void set_up(Constants& k, const TransformJob& job) {
  copy_pairs(k.rows, job.matrix, 8);
  copy_pairs(k.scale_xy, &job.viewport->scale_x, 1);
  copy_pairs(k.scale_z1, &job.viewport->scale_z, 1);
  copy_pairs(k.offset_xy, &job.viewport->offset_x, 1);
  copy_pairs(k.offset_z1, &job.viewport->offset_z, 1);
}

// A point as (x, y) and (z, w).
struct Point {
  Pair xy, zw;
};

template <int N>
PAIR_INLINE Point load_point(const float* point) {
  if constexpr (N == 2) return {load(point), load(zero_one)};
  if constexpr (N == 3) return {load(point), lows(load_low(point + 2), ones)};
  return {load(point), load(point + 2)};
}

// Two consecutive rows of the matrix times a point.
PAIR_INLINE Pair rows_times(const float* rows, Point p) {
  return lane_sums(add(multiply(p.xy, rows), multiply(p.zw, rows + 2)),
                   add(multiply(p.xy, rows + 4), multiply(p.zw, rows + 6)));
}

// Codes, clip and window positions of one vertex, whose clip position is given. The signs of the range test of w
// gather in `unusable`.
PAIR_INLINE ClipCode finish(const Constants& k, Point clip, Vec4& clip_out, Vec4& window, Pair& unusable) {
  store(&clip_out.x, clip.xy);
  store(&clip_out.z, clip.zw);
  const Pair w = highs(clip.zw, clip.zw), minus_w = subtract(load(zeros), w);
  const Pair above = weigh_masks(greater_equal(w, clip.xy), greater_equal(w, clip.zw), codes_above);
  const Pair below = weigh_masks(greater_equal(clip.xy, minus_w), greater_equal(clip.zw, minus_w), codes_below);
  const ClipCode code = every_frustum_plane + either_lane(add_words(above, below));
  unusable = bit_or(unusable, add_words(w, reciprocal_range));
  const Pair over_w = reciprocal(w);
  store(&window.x, add(multiply(multiply(clip.xy, over_w), k.scale_xy), k.offset_xy));
  store(&window.z, add(multiply(multiply(lows(clip.zw, ones), over_w), k.scale_z1), k.offset_z1));
  return code;
}

template <int N>
PAIR_INLINE ClipCode transform_clip(const TransformJob& job) {
  femms();
  Constants k;
  set_up(k, job);
  const uint8_t* source = job.source;
  const size_t stride = job.stride;
  Vec4* clip = job.clip_positions;
  const ptrdiff_t window = job.window_positions - clip;
  ClipCode any = 0;
  Pair unusable = load(zeros);
#pragma GCC unroll 2
  for (ClipCode& code : std::span(job.clip_codes, job.count)) {
    const Point given = load_point<N>(reinterpret_cast<const float*>(source));
    source += stride;
    code = finish(k, {rows_times(k.rows, given), rows_times(k.rows + 8, given)}, *clip, clip[window], unusable);
    any |= code;
    ++clip;
  }
  const bool some_unusable = int32_t(low_word(bit_or(unusable, highs(unusable, unusable)))) < 0;
  femms();
  if (some_unusable) [[unlikely]]
    any |= mark_unusable(job);

  return summarize(job.clip_codes, job.count, any);
}

PAIR_INLINE Pair load_spread(const float* value) {
  const Pair p = load_low(value);
  return lows(p, p);
}

// Two rows of the first three columns times a direction.
PAIR_INLINE Pair columns_times(const float* rows, Pair x, Pair y, Pair z) {
  return add(add(multiply(x, load(rows)), multiply(y, load(rows + 4))), multiply(z, load(rows + 8)));
}

PAIR_INLINE Pair to_channels(const GLfloat& low, const GLfloat& high) {
  const Pair scaled = multiply(lows(load_low(&low), load_low(&high)), load(channel_maxima));
  return minimum(maximum(scaled, load(zeros)), load(channel_maxima));
}

}  // namespace

PAIR_ROUTINE ClipCode transform_clip_2d_3dnow(const TransformJob& job) { return transform_clip<2>(job); }
PAIR_ROUTINE ClipCode transform_clip_3d_3dnow(const TransformJob& job) { return transform_clip<3>(job); }
PAIR_ROUTINE ClipCode transform_clip_4d_3dnow(const TransformJob& job) { return transform_clip<4>(job); }

PAIR_ROUTINE void transform_points3_3dnow(const float* matrix, size_t stride, const void* source, Vec4* out,
                                          int count) {
  femms();
  for (int i = 0; i < count; ++i) {
    const float* point = element_at(source, stride, i);
    const Pair x = load_spread(point), y = load_spread(point + 1), z = load_spread(point + 2);
    store(&out[i].x, add(columns_times(matrix, x, y, z), load(matrix + 12)));
    store(&out[i].z, add(columns_times(matrix + 2, x, y, z), load(matrix + 14)));
  }
  femms();
}

PAIR_ROUTINE void transform_normals_3dnow(const float* matrix, size_t stride, const void* source, Vec3* out,
                                          int count) {
  femms();
  for (int i = 0; i < count; ++i) {
    const float* normal = element_at(source, stride, i);
    const Pair x = load_spread(normal), y = load_spread(normal + 1), z = load_spread(normal + 2);
    Pair xy = columns_times(matrix, x, y, z);
    Pair z_zero = lows(columns_times(matrix + 2, x, y, z), load(zeros));

    const Pair squares = add(multiply(xy, xy), multiply(z_zero, z_zero));
    const Pair squared_length = lane_sums(squares, squares);
    const auto bits = static_cast<int32_t>(low_word(squared_length));
    if (bits != float_one_bits) {
      const Pair scale = bits > 0 ? reciprocal_root(squared_length) : load(zeros);
      xy = multiply(xy, scale);
      z_zero = multiply(z_zero, scale);
    }
    store(&out[i].x, xy);
    store_unaligned(&out[i].z, 0, low_word(z_zero));
  }
  femms();
}

PAIR_ROUTINE void APIENTRY glColor4f_3dnow(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  femms();
  const PackedColor color = truncate_to_bytes(to_channels(blue, green), to_channels(red, alpha));
  femms();
  store_packed_color(color);
}

}  // namespace zephrel
