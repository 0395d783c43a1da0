// Every processor's transforms, against double precision.
#include "pipeline/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace zephrel {
namespace {

using Matrix = std::array<float, 16>;
using Form = ClipCode (*)(const TransformJob&);

const struct Processor {
  const char* name;
  // Set where the clip forms expect the matrix transposed; Batch does the transposing.
  bool by_rows;
  // Indexed by the number of coordinates less two.
  Form forms[3];
} processors[] = {
    {"x87", false, {transform_clip_2d_x87, transform_clip_3d_x87, transform_clip_4d_x87}},
    {"SSE", false, {transform_clip_2d_sse, transform_clip_3d_sse, transform_clip_4d_sse}},
    {"3DNow!", true, {transform_clip_2d_3dnow, transform_clip_3d_3dnow, transform_clip_4d_3dnow}},
};

alignas(16) constexpr Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// The bottom row is .1, -.1, -.2, 1.5, so for two or three coordinates within 1.5 of zero w stays
// between 0.9 and 2.1. Only four-coordinate sources can bring a vertex behind the eye.
alignas(16) constexpr Matrix skewed = {.9, .1, -.2, .1, -.3, 1.1, .2, -.1, .2, .3, .8, -.2, .1, -.2, .3, 1.5};
// Scales for x, y and z come first and offsets from the fifth value on, as the expected window
// positions below use them. The negative y scale turns the picture over.
constexpr ViewportTransform viewport{320, -240, 0.5, 1, 330, 250, 0.5, 0};

struct Batch {
  std::vector<Vec4> clip, window;
  std::vector<ClipCode> codes;
  ClipCode summary;

  // Runs one processor's form over tightly packed vertices and keeps the whole outcome. Size must
  // be 2, 3 or 4. The initialisers depend on the order of the members, as window and codes take
  // their length from clip.
  Batch(const Processor& processor, const Matrix& matrix, int size, const std::vector<float>& source)
      : clip(source.size() / size), window(clip), codes(clip.size()) {
    alignas(16) Matrix given = matrix;
    if (processor.by_rows) transpose_matrix4(matrix.data(), given.data());
    summary =
        processor.forms[size - 2]({given.data(), reinterpret_cast<const uint8_t*>(source.data()), size * sizeof(float),
                                   clip.data(), window.data(), &viewport, codes.data(), clip.size()});
  }
};

// The generator starts from its default seed, so a failure repeats on the next run, and a shorter
// request yields the beginning of a longer one.
std::vector<float> random_floats(size_t count) {
  std::mt19937 random;
  std::vector<float> values(count);
  for (float& value : values) value = std::uniform_real_distribution<float>(-1.5, 1.5)(random);
  return values;
}

// Reference product for a matrix stored by columns: entry i belongs to row i % 4 and column i / 4.
// Coordinates past size count as 0 and the fourth as w, so size 2 means (x, y, 0, 1). The
// conditional yields a double, which keeps the products in double precision too.
std::array<double, 4> times(const Matrix& m, const float* point, int size, double w = 1) {
  std::array<double, 4> result{};
  for (int i = 0; i < 16; ++i) result[i % 4] += m[i] * (i / 4 < size ? point[i / 4] : i / 4 == 3 ? w : 0);
  return result;
}

TEST(Transform, InsideVerticesReachTheSameWindowPosition) {
  constexpr size_t count = 201;  // odd, for the forms that take two vertices at a time
  for (const Processor& processor : processors) {
    for (int size : {2, 3, 4}) {
      const std::vector<float> source = random_floats(count * size);
      const Batch batch{processor, skewed, size, source};
      int inside = 0;
      for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(testing::Message() << processor.name << ", size " << size << ", vertex " << i);
        const auto [x, y, z, w] = times(skewed, &source[i * size], size);
        ASSERT_NEAR(batch.clip[i].w, w, 1e-6);
        // The code is worked out again from the reference position, rounded to float as the forms
        // store theirs.
        ASSERT_EQ(batch.codes[i], frustum_code({float(x), float(y), float(z), float(w)}));
        // Window positions are compared just for vertices inside the volume.
        if (batch.codes[i]) continue;
        ++inside;
        ASSERT_NEAR(batch.window[i].x, 320 * x / w + 330, 5e-4);
        ASSERT_NEAR(batch.window[i].y, -240 * y / w + 250, 5e-4);
        ASSERT_NEAR(batch.window[i].z, 0.5 * z / w + 0.5, 1e-6);
        // The window's w holds the reciprocal of the clip w.
        ASSERT_NEAR(batch.window[i].w * w, 1, 1e-6);
      }
      // Guards against a run in which nearly all vertices were skipped above.
      EXPECT_GT(inside, 20);
    }
  }
}

TEST(Transform, CodesAndTheirSummary) {
  // The bits, as the cases show them: 0x1 and 0x2 for x above w and below -w, 0x4 and 0x8 the same
  // for y, 0x10 for z below -w and 0x20 for z above w. With w = -1 a coordinate can fail both
  // tests, as x = 0 does in the last case.
  const struct {
    std::vector<float> source;
    std::vector<ClipCode> codes;
    // The codes joined by OR, unless they have a bit in common: 0x1 and 0x5 share 0x1, so the
    // whole batch lies outside one plane and all_outside is returned.
    ClipCode summary;
  } cases[] = {
      {{2, -2, 2, 2, -2, 2, -2, 2}, {0, 0}, 0},                         // on the planes
      {{3, 0, 0, 2, -3, 0, 0, 2}, {0x1, 0x2}, 0x3},                     // outside different planes
      {{0, 3, -3, 2, 0, -3, 3, 2}, {0x14, 0x28}, 0x3C},                 //
      {{3, 0, 0, 2, 3, 3, 0, 2}, {0x1, 0x5}, all_outside},              // outside the same one
      {{0, 3, -3, -1, 0, 0, 0, 1}, {0x1 | 0x2 | 0x4 | 0x10, 0}, 0x17},  // behind the eye
  };
  for (const Processor& processor : processors) {
    for (const auto& c : cases) {
      // Under the identity matrix the sources are the clip coordinates themselves.
      const Batch batch{processor, identity, 4, c.source};
      EXPECT_EQ(batch.codes, c.codes) << processor.name;
      EXPECT_EQ(batch.summary, c.summary) << processor.name;
    }
  }
}

TEST(Transform, IntoEyeSpace) {
  std::vector<float> source = random_floats(3 * 20);
  // A vector of no length, for the normals below to start with.
  source[0] = source[1] = source[2] = 0;
  // Unlike the clip forms, these three all take the matrix by columns.
  for (auto transform : {transform_points3_x87, transform_points3_sse, transform_points3_3dnow}) {
    std::vector<Vec4> out(20);
    transform(skewed.data(), sizeof(Vec3), source.data(), out.data(), 20);
    // Walks the vectors as one run of 80 floats: i / 4 picks the point and i % 4 the component.
    for (int i = 0; i < 80; ++i) EXPECT_NEAR((&out[0].x)[i], times(skewed, &source[i / 4 * 3], 3)[i % 4], 1e-6);
  }
  for (auto transform : {transform_normals_x87, transform_normals_3dnow}) {
    std::vector<Vec3> out(20);
    transform(skewed.data(), sizeof(Vec3), source.data(), out.data(), 20);
    // Scaling to unit length would divide by zero here; the expected answer is zero, not NaN.
    EXPECT_EQ(out[0], Vec3{});
    for (int i = 3; i < 60; ++i) {
      // A w of 0 keeps the translation column out, as a direction must not move.
      const auto turned = times(skewed, &source[i / 3 * 3], 3, 0);
      EXPECT_NEAR((&out[0].x)[i], turned[i % 3] / std::hypot(turned[0], turned[1], turned[2]), 1e-6);
    }
  }
}

}  // namespace
}  // namespace zephrel
