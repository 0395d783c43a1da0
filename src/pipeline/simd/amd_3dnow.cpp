// The 3DNow! forms of the vertex transforms and of glColor4f.
#include <span>

#include "pipeline/attribute_forms.h"
#include "pipeline/color_commands.h"
#include "pipeline/simd/pair.h"
#include "pipeline/transform.h"

namespace zephrel {
namespace {

using namespace pair;

alignas(8) constexpr float zeros[2] = {0, 0};
alignas(8) constexpr float channel_maxima[2] = {color_max, color_max};
constexpr ClipCode every_frustum_plane = 0x3F;

// A lane of each for two vertices at a time.
struct alignas(8) Lanes {
  uint32_t low, high;
};
constexpr Lanes spread(uint32_t value) { return {value, value}; }
alignas(8) constexpr Lanes frustum_planes = spread(every_frustum_plane);
alignas(8) constexpr Lanes code_bits[6] = {spread(clip_x_max), spread(clip_x_min), spread(clip_y_max),
                                           spread(clip_y_min), spread(clip_z_max), spread(clip_z_min)};
// Added to the bits of w: both sums are positive only for the patterns from FLT_MIN to FLT_MAX, whose reciprocal is
// finite.
alignas(8) constexpr Lanes below_normal = spread(-0x00800000), beyond_finite = spread(0x00800000);
// Their signs, gathered beside the codes, which never have that bit.
alignas(8) constexpr Lanes sign_bits = spread(0x80000000);

// The matrix and the viewport, in the routine's own frame, where no store of the loop can reach them: the compiler
// then never loads them again, and the instructions take them straight from memory. Each row is there as given, and
// its last two terms also spread over both lanes.
struct alignas(8) Constants {
  struct Row {
    float xy[2], zw[2];
    float z[2], w[2];
  } rows[4];
  float scale[3][2], offset[3][2];
};

PAIR_INLINE void set_up(Constants& k, const TransformJob& job) {
  for (int r = 0; r < 4; ++r) {
    const float* row = job.matrix + 4 * r;
    Constants::Row& to = k.rows[r];
    store(to.xy, load(row));
    store(to.zw, load(row + 2));
    store(to.z, lows(load_low(row + 2), load_low(row + 2)));
    store(to.w, lows(load_low(row + 3), load_low(row + 3)));
  }
  const float* viewport = &job.viewport->scale_x;
  for (int axis = 0; axis < 3; ++axis) {
    store(k.scale[axis], lows(load_low(viewport + axis), load_low(viewport + axis)));
    store(k.offset[axis], lows(load_low(viewport + 4 + axis), load_low(viewport + 4 + axis)));
  }
}

// Two vertices as read: (x, y) of each, and for three components (z, z') of both, for four (z, w) of each.
struct Given {
  Pair xy, xy2, z, zw, zw2;
};

template <int N>
PAIR_INLINE Given load_given(const float* point, const float* point2) {
  Given given;
  given.xy = load(point);
  given.xy2 = load(point2);
  if constexpr (N == 3) given.z = low_and_word(load_low(point + 2), point2 + 2);
  if constexpr (N == 4) given.zw = load(point + 2), given.zw2 = load(point2 + 2);
  return given;
}

// One row of the matrix times both vertices: a lane of each.
template <int N>
PAIR_INLINE Pair row_times(const Constants::Row& row, const Given& given) {
  if constexpr (N == 4) {
    return lane_sums(add(multiply(given.xy, row.xy), multiply(given.zw, row.zw)),
                     add(multiply(given.xy2, row.xy), multiply(given.zw2, row.zw)));
  }
  Pair sum = lane_sums(multiply(given.xy, row.xy), multiply(given.xy2, row.xy));
  if constexpr (N == 3) sum = add(sum, multiply(given.z, row.z));
  return add(sum, row.w);
}

// Two vertices' coordinates in the clip space or the window, a lane of each.
struct Coordinates {
  Pair x, y, z, w;
};

PAIR_INLINE void store_both(Vec4& first, Vec4& second, const Coordinates& c) {
  store(&first.x, lows(c.x, c.y));
  store(&second.x, highs(c.x, c.y));
  store(&first.z, lows(c.z, c.w));
  store(&second.z, highs(c.z, c.w));
}

PAIR_INLINE Pair weighed(Pair mask, int plane) { return bit_and(mask, &code_bits[plane]); }

// The planes that each vertex lies inside: a lane mask of each test, weighed by its plane's code.
PAIR_INLINE Pair inside_planes(const Coordinates& c) {
  const Pair minus_w = subtract(load(zeros), c.w);
  const Pair xs = bit_or(weighed(greater_equal(c.w, c.x), 0), weighed(greater_equal(c.x, minus_w), 1));
  const Pair ys = bit_or(weighed(greater_equal(c.w, c.y), 2), weighed(greater_equal(c.y, minus_w), 3));
  const Pair zs = bit_or(weighed(greater_equal(c.w, c.z), 4), weighed(greater_equal(c.z, minus_w), 5));
  return bit_or(bit_or(xs, ys), zs);
}

// Both vertices from the clip space to the window. A lane that is not a number never compares as inside.
PAIR_INLINE Pair to_window(const Constants& k, int axis, Pair c, Pair over_w) {
  return add(multiply(multiply(c, over_w), k.scale[axis]), k.offset[axis]);
}

PAIR_INLINE Coordinates to_window(const Constants& k, const Coordinates& clip) {
  const Pair over_w = reciprocals(clip.w);
  return {to_window(k, 0, clip.x, over_w), to_window(k, 1, clip.y, over_w), to_window(k, 2, clip.z, over_w), over_w};
}

// Where the loop reads and writes, kept apart from the job, which a store could reach as far as the compiler knows.
// One index walks the arrays but the source.
struct Arrays {
  const uint8_t* source;
  size_t stride;
  Vec4 *clip, *window;
  ClipCode* codes;
  size_t next;
};

// The next two vertices, or the first alone as both where the count is odd.
// What it gathers is the codes' OR, and the signs of the range test of w.
template <int N, bool Alone = false>
PAIR_INLINE void transform_two(const Constants& k, Arrays& at, Pair& gathered) {
  const size_t step = Alone ? 0 : at.stride;
  const auto* first = reinterpret_cast<const float*>(at.source);
  const Given given = load_given<N>(first, reinterpret_cast<const float*>(at.source + step));
  const Coordinates clip{row_times<N>(k.rows[0], given), row_times<N>(k.rows[1], given), row_times<N>(k.rows[2], given),
                         row_times<N>(k.rows[3], given)};
  const size_t i = at.next, second = i + (Alone ? 0 : 1);
  store_both(at.clip[i], at.clip[second], clip);
  const Pair codes = and_not(inside_planes(clip), &frustum_planes);
  if constexpr (Alone) {
    store_low(&at.codes[i], codes);
  } else {
    store(&at.codes[i], codes);
  }
  const Pair out_of_range = bit_or(add_words(clip.w, &below_normal), add_words(clip.w, &beyond_finite));
  gathered = bit_or(gathered, bit_or(codes, bit_and(out_of_range, &sign_bits)));
  store_both(at.window[i], at.window[second], to_window(k, clip));
  const int advance = Alone ? 1 : 2;
  at.source += advance * at.stride;
  at.next += advance;
}

template <int N>
PAIR_INLINE ClipCode transform_clip(const TransformJob& job) {
  femms();
  Constants k;
  set_up(k, job);
  Arrays at{job.source, job.stride, job.clip_positions, job.window_positions, job.clip_codes, 0};
  const size_t count = job.count;
  Pair gathered = load(zeros);
  if (count & 1) transform_two<N, true>(k, at, gathered);
  while (at.next != count) transform_two<N>(k, at, gathered);
  ClipCode any = low_word(bit_or(gathered, highs(gathered, gathered)));
  femms();
  if (any & sign_bits.low) [[unlikely]]
    any = (any & ~sign_bits.low) | mark_unusable(job);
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
