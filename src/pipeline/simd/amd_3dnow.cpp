// The 3DNow! forms of the vertex transforms and of glColor4f.
#include "pipeline/attribute_forms.h"
#include "pipeline/color_commands.h"
#include "pipeline/simd/pair.h"
#include "pipeline/transform.h"

namespace zephrel {
namespace {

using namespace pair;

alignas(8) constexpr float zeros[2] = {0, 0}, ones[2] = {1, 1}, zero_one[2] = {0, 1};
alignas(8) constexpr float channel_maxima[2] = {color_max, color_max};
alignas(8) constexpr ClipCode xy_above[2] = {clip_x_max, clip_y_max}, xy_below[2] = {clip_x_min, clip_y_min};
alignas(8) constexpr ClipCode z_above[2] = {clip_z_max, 0}, z_below[2] = {clip_z_min, 0};

template <int N>
PAIR_INLINE Pair load_zw(const float* point) {
  if constexpr (N == 2) return load(zero_one);
  if constexpr (N == 3) return lows(load_low(point + 2), load(ones));
  return load(point + 2);
}

// Two consecutive rows of the matrix times a point.
PAIR_INLINE Pair rows_times(const float* rows, Pair xy, Pair zw) {
  return lane_sums(add(multiply(xy, load(rows)), multiply(zw, load(rows + 2))),
                   add(multiply(xy, load(rows + 4)), multiply(zw, load(rows + 6))));
}

PAIR_INLINE Pair lane_codes(Pair coordinates, Pair w, const ClipCode* above, const ClipCode* below) {
  return bit_or(bit_and(greater(coordinates, w), load(above)),
                bit_and(greater(subtract(load(zeros), coordinates), w), load(below)));
}

template <int N>
PAIR_INLINE ClipCode transform_clip(const TransformJob& job) {
  femms();
  const ViewportTransform& viewport = *job.viewport;
  ClipSummary summary;
  for (size_t i = 0; i < job.count; ++i) {
    const float* point = element_at(job.source, job.stride, i);
    const Pair given_xy = load(point), given_zw = load_zw<N>(point);
    const Pair xy = rows_times(job.matrix, given_xy, given_zw), zw = rows_times(job.matrix + 8, given_xy, given_zw);
    store(&job.clip_positions[i].x, xy);
    store(&job.clip_positions[i].z, zw);

    const Pair w = highs(zw, zw);
    const Pair codes = bit_or(lane_codes(xy, w, xy_above, xy_below), lane_codes(zw, w, z_above, z_below));
    const ClipCode code = low_word(bit_or(codes, highs(codes, codes)));
    job.clip_codes[i] = code;
    summary.add(code);

    const Pair over_w = reciprocal(w);
    const Pair z_one = lows(zw, load(ones));
    Vec4& window = job.window_positions[i];
    store(&window.x, add(multiply(multiply(xy, over_w), load(&viewport.scale_x)), load(&viewport.offset_x)));
    store(&window.z, add(multiply(multiply(z_one, over_w), load(&viewport.scale_z)), load(&viewport.offset_z)));
  }
  femms();
  return summary.result();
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
