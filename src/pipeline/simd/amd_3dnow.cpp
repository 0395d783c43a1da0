// The 3DNow! forms of the vertex transforms and of glColor4f.
#include <cstddef>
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
constexpr Lanes in_both(uint32_t value) { return {value, value}; }
alignas(8) constexpr Lanes frustum_planes = in_both(every_frustum_plane);
alignas(8) constexpr Lanes code_bits[6] = {in_both(clip_x_max), in_both(clip_x_min), in_both(clip_y_max),
                                           in_both(clip_y_min), in_both(clip_z_max), in_both(clip_z_min)};
// Added to the bits of w: both sums are positive only for the patterns from FLT_MIN to FLT_MAX, whose reciprocal is
// finite.
alignas(8) constexpr Lanes below_normal = in_both(-0x00800000), beyond_finite = in_both(0x00800000);
// Their signs, gathered beside the codes, which never have that bit.
alignas(8) constexpr Lanes sign_bits = in_both(0x80000000);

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

PAIR_INLINE Pair spread(const float* value) {
  const Pair p = load_low(value);
  return lows(p, p);
}

// What the form of N components reads.
template <int N>
PAIR_INLINE void set_up(Constants& k, const TransformJob& job) {
#pragma GCC unroll 4
  for (int r = 0; r < 4; ++r) {
    const float* row = job.matrix + 4 * r;
    Constants::Row& to = k.rows[r];
    store(to.xy, load(row));
    if constexpr (N == 4) store(to.zw, load(row + 2));
    if constexpr (N == 3) store(to.z, spread(row + 2));
    if constexpr (N < 4) store(to.w, spread(row + 3));
  }
  const float* viewport = &job.viewport->scale_x;
#pragma GCC unroll 3
  for (int axis = 0; axis < 3; ++axis) {
    store(k.scale[axis], spread(viewport + axis));
    store(k.offset[axis], spread(viewport + 4 + axis));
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
// The codes' pointer indexes the other arrays but the source: a position takes four times the bytes of a code, so that
// the positions lie at a fixed distance from four times its value.
struct Arrays {
  const uint8_t* source;
  size_t stride;
  ClipCode* code;
  uintptr_t clip_base, window_base;

  Vec4& at(uintptr_t base, size_t ahead) const {
    return *reinterpret_cast<Vec4*>(base + 4 * reinterpret_cast<uintptr_t>(code + ahead));
  }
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
  constexpr size_t second = Alone ? 0 : 1;
  store_both(at.at(at.clip_base, 0), at.at(at.clip_base, second), clip);
  const Pair codes = and_not(inside_planes(clip), &frustum_planes);
  if constexpr (Alone) {
    store_low(at.code, codes);
  } else {
    store(at.code, codes);
  }
  const Pair out_of_range = bit_or(add_words(clip.w, &below_normal), add_words(clip.w, &beyond_finite));
  gathered = bit_or(gathered, bit_or(codes, bit_and(out_of_range, &sign_bits)));
  store_both(at.at(at.window_base, 0), at.at(at.window_base, second), to_window(k, clip));
  const int advance = Alone ? 1 : 2;
  at.source += advance * at.stride;
  at.code += advance;
}

// The pairs up to the end.
template <int N>
PAIR_INLINE void transform_pairs(const Constants& k, Arrays at, const ClipCode* end, Pair& gathered) {
  while (at.code != end) transform_two<N>(k, at, gathered);
}

#ifdef _WIN32
// Two vertices of three components, in the same operations as above, with the registers laid out by hand: the
// compiler would keep the gathered bits in memory and walk each array with a pointer of its own. One index, counting
// up to 0, reaches all arrays from their ends, but a source whose elements are not Vec4. The matrix, the viewport and
// the constants are read where they lie. mm0 to mm2 come loaded with (x, y) of each vertex and (z, z') of both.
// clang-format off
#define TRANSFORM_PAIR_3D                                                                                             \
  /* A row into each of mm3 to mm5: its first two terms of each vertex summed, then z's term, then the last. */       \
  ".irp out, 3, 4, 5\n\t"                                                                                             \
  "movq %%mm0, %%mm\\out\n\t"                                                                                         \
  "pfmul 32*(\\out-3)+%[k], %%mm\\out\n\t"                                                                            \
  "movq %%mm1, %%mm6\n\t"                                                                                             \
  "pfmul 32*(\\out-3)+%[k], %%mm6\n\t"                                                                                \
  "pfacc %%mm6, %%mm\\out\n\t"                                                                                        \
  "movq %%mm2, %%mm6\n\t"                                                                                             \
  "pfmul 32*(\\out-3)+16+%[k], %%mm6\n\t"                                                                             \
  "pfadd %%mm6, %%mm\\out\n\t"                                                                                        \
  "pfadd 32*(\\out-3)+24+%[k], %%mm\\out\n\t"                                                                         \
  ".endr\n\t"                                                                                                         \
  /* The last row, w, into mm0. */                                                                                    \
  "pfmul 96+%[k], %%mm0\n\t"                                                                                          \
  "pfmul 96+%[k], %%mm1\n\t"                                                                                          \
  "pfacc %%mm1, %%mm0\n\t"                                                                                            \
  "pfmul 112+%[k], %%mm2\n\t"                                                                                         \
  "pfadd %%mm2, %%mm0\n\t"                                                                                            \
  "pfadd 120+%[k], %%mm0\n\t"                                                                                         \
  /* The clip positions. */                                                                                           \
  "movq %%mm3, %%mm1\n\t"                                                                                             \
  "punpckldq %%mm4, %%mm1\n\t"                                                                                        \
  "movq %%mm1, (%[clip],%[index],4)\n\t"                                                                              \
  "movq %%mm3, %%mm1\n\t"                                                                                             \
  "punpckhdq %%mm4, %%mm1\n\t"                                                                                        \
  "movq %%mm1, 16(%[clip],%[index],4)\n\t"                                                                            \
  "movq %%mm5, %%mm1\n\t"                                                                                             \
  "punpckldq %%mm0, %%mm1\n\t"                                                                                        \
  "movq %%mm1, 8(%[clip],%[index],4)\n\t"                                                                             \
  "movq %%mm5, %%mm1\n\t"                                                                                             \
  "punpckhdq %%mm0, %%mm1\n\t"                                                                                        \
  "movq %%mm1, 24(%[clip],%[index],4)\n\t" /* The planes inside which each lies, weighed by their codes, into mm1; -w \
  in mm6. */                                                                                                          \
  "movq %[zeros], %%mm6\n\t"                                                                                          \
  "pfsub %%mm0, %%mm6\n\t"                                                                                            \
  "movq %%mm0, %%mm1\n\t"                                                                                             \
  "pfcmpge %%mm3, %%mm1\n\t"                                                                                          \
  "pand %[x_max], %%mm1\n\t"                                                                                          \
  "movq %%mm3, %%mm2\n\t"                                                                                             \
  "pfcmpge %%mm6, %%mm2\n\t"                                                                                          \
  "pand %[x_min], %%mm2\n\t"                                                                                          \
  "por %%mm2, %%mm1\n\t"                                                                                              \
  "movq %%mm0, %%mm2\n\t"                                                                                             \
  "pfcmpge %%mm4, %%mm2\n\t"                                                                                          \
  "pand %[y_max], %%mm2\n\t"                                                                                          \
  "por %%mm2, %%mm1\n\t"                                                                                              \
  "movq %%mm4, %%mm2\n\t"                                                                                             \
  "pfcmpge %%mm6, %%mm2\n\t"                                                                                          \
  "pand %[y_min], %%mm2\n\t"                                                                                          \
  "por %%mm2, %%mm1\n\t"                                                                                              \
  "movq %%mm0, %%mm2\n\t"                                                                                             \
  "pfcmpge %%mm5, %%mm2\n\t"                                                                                          \
  "pand %[z_max], %%mm2\n\t"                                                                                          \
  "por %%mm2, %%mm1\n\t"                                                                                              \
  "movq %%mm5, %%mm2\n\t"                                                                                             \
  "pfcmpge %%mm6, %%mm2\n\t"                                                                                          \
  "pand %[z_min], %%mm2\n\t"                                                                                          \
  "por %%mm2, %%mm1\n\t"                                                                                              \
  "pandn %[planes], %%mm1\n\t"                                                                                        \
  "movq %%mm1, (%[codes],%[index])\n\t"                                                                               \
  /* The codes and the signs of the range test of w, gathered. */                                                     \
  "movq %%mm0, %%mm2\n\t"                                                                                             \
  "paddd %[below_normal], %%mm2\n\t"                                                                                  \
  "movq %%mm0, %%mm6\n\t"                                                                                             \
  "paddd %[beyond_finite], %%mm6\n\t"                                                                                 \
  "por %%mm6, %%mm2\n\t"                                                                                              \
  "pand %[signs], %%mm2\n\t"                                                                                          \
  "por %%mm1, %%mm2\n\t"                                                                                              \
  "por %%mm2, %[gathered]\n\t"                                                                                        \
  /* 1 / w of each, the estimate being of the low lane only. */                                                       \
  "pfrcp %%mm0, %%mm1\n\t"                                                                                            \
  "movq %%mm0, %%mm2\n\t"                                                                                             \
  "punpckhdq %%mm2, %%mm2\n\t"                                                                                        \
  "pfrcp %%mm2, %%mm2\n\t"                                                                                            \
  "punpckldq %%mm2, %%mm1\n\t"                                                                                        \
  "pfrcpit1 %%mm1, %%mm0\n\t"                                                                                         \
  "pfrcpit2 %%mm1, %%mm0\n\t"                                                                                         \
  /* The window positions. */                                                                                         \
  ".irp out, 3, 4, 5\n\t"                                                                                             \
  "pfmul %%mm0, %%mm\\out\n\t"                                                                                        \
  "pfmul 128+8*(\\out-3)+%[k], %%mm\\out\n\t"                                                                         \
  "pfadd 152+8*(\\out-3)+%[k], %%mm\\out\n\t"                                                                         \
  ".endr\n\t"                                                                                                         \
  "movq %%mm3, %%mm1\n\t"                                                                                             \
  "punpckldq %%mm4, %%mm1\n\t"                                                                                        \
  "movq %%mm1, (%[window],%[index],4)\n\t"                                                                            \
  "punpckhdq %%mm4, %%mm3\n\t"                                                                                        \
  "movq %%mm3, 16(%[window],%[index],4)\n\t"                                                                          \
  "movq %%mm5, %%mm1\n\t"                                                                                             \
  "punpckldq %%mm0, %%mm1\n\t"                                                                                        \
  "movq %%mm1, 8(%[window],%[index],4)\n\t"                                                                           \
  "punpckhdq %%mm0, %%mm5\n\t"                                                                                        \
  "movq %%mm5, 24(%[window],%[index],4)\n\t"                                                                          \
  "add $8, %[index]\n\t"
// clang-format on

#define TRANSFORM_PAIR_3D_CONSTANTS                                                                                   \
  [k] "m"(k), [zeros] "m"(zeros), [planes] "m"(frustum_planes), [x_max] "m"(code_bits[0]), [x_min] "m"(code_bits[1]), \
      [y_max] "m"(code_bits[2]), [y_min] "m"(code_bits[3]), [z_max] "m"(code_bits[4]), [z_min] "m"(code_bits[5]),     \
      [below_normal] "m"(below_normal), [beyond_finite] "m"(beyond_finite), [signs] "m"(sign_bits)
#define TRANSFORM_PAIR_3D_REGISTERS "cc", "memory", "mm0", "mm1", "mm2", "mm3", "mm4", "mm5", "mm6"

template <>
PAIR_INLINE void transform_pairs<3>(const Constants& k, Arrays at, const ClipCode* end, Pair& gathered) {
  static_assert(sizeof(Constants::Row) == 32 && offsetof(Constants, scale) == 128 &&
                offsetof(Constants, offset) == 152);
  if (at.code == end) return;
  const auto end_word = reinterpret_cast<uintptr_t>(end);
  intptr_t index = reinterpret_cast<uintptr_t>(at.code) - end_word;
  const uintptr_t clip = at.clip_base + 4 * end_word, window = at.window_base + 4 * end_word;
  if (at.stride == sizeof(Vec4)) {
    const uintptr_t source = reinterpret_cast<uintptr_t>(at.source) - 4 * index;
    asm volatile(
        ".p2align 5\n"
        "1:\n\t"
        "movq (%[source],%[index],4), %%mm0\n\t"
        "movq 16(%[source],%[index],4), %%mm1\n\t"
        "movd 8(%[source],%[index],4), %%mm2\n\t"
        "punpckldq 24(%[source],%[index],4), %%mm2\n\t" TRANSFORM_PAIR_3D "jnz 1b"
        : [index] "+r"(index), [gathered] "+y"(gathered)
        : [source] "r"(source), [codes] "r"(end), [clip] "r"(clip), [window] "r"(window), TRANSFORM_PAIR_3D_CONSTANTS
        : TRANSFORM_PAIR_3D_REGISTERS);
    return;
  }
  const size_t two_strides = 2 * at.stride;
  asm volatile(
      ".p2align 5\n"
      "1:\n\t"
      "movq (%[source]), %%mm0\n\t"
      "movq (%[source],%[stride]), %%mm1\n\t"
      "movd 8(%[source]), %%mm2\n\t"
      "punpckldq 8(%[source],%[stride]), %%mm2\n\t"
      "add %[two_strides], %[source]\n\t" TRANSFORM_PAIR_3D "jnz 1b"
      : [index] "+r"(index), [source] "+r"(at.source), [gathered] "+y"(gathered)
      : [stride] "r"(at.stride), [two_strides] "m"(two_strides), [codes] "r"(end), [clip] "r"(clip),
        [window] "r"(window), TRANSFORM_PAIR_3D_CONSTANTS
      : TRANSFORM_PAIR_3D_REGISTERS);
}
#undef TRANSFORM_PAIR_3D
#undef TRANSFORM_PAIR_3D_CONSTANTS
#undef TRANSFORM_PAIR_3D_REGISTERS
#endif

template <int N>
PAIR_INLINE ClipCode transform_clip(const TransformJob& job) {
  femms();
  Constants k;
  set_up<N>(k, job);
  const uintptr_t codes = 4 * reinterpret_cast<uintptr_t>(job.clip_codes);
  Arrays at{job.source, job.stride, job.clip_codes, reinterpret_cast<uintptr_t>(job.clip_positions) - codes,
            reinterpret_cast<uintptr_t>(job.window_positions) - codes};
  Pair gathered = load(zeros);
  if (job.count & 1) transform_two<N, true>(k, at, gathered);
  transform_pairs<N>(k, at, job.clip_codes + job.count, gathered);
  ClipCode any = low_word(bit_or(gathered, highs(gathered, gathered)));
  femms();
  if (any & sign_bits.low) [[unlikely]]
    any = (any & ~sign_bits.low) | mark_unusable(job);
  return summarize(job.clip_codes, job.count, any);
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
    const Pair x = spread(point), y = spread(point + 1), z = spread(point + 2);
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
    const Pair x = spread(normal), y = spread(normal + 1), z = spread(normal + 2);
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
