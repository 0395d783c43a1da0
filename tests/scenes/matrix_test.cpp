// Matrices of every class against double-precision arithmetic.
#include <numbers>
#include <numeric>

#include "support/queries.h"
#include "support/scene.h"

namespace {

using Matrices = Scene;

// Both in columns; the right one may have a single column.
Numbers product(const Numbers& left, const Numbers& right) {
  // Entry i is row i % 4 of column i / 4, so i = 6 sums row 2 of the left matrix against column 1
  // of the right. Four entries on the right give a transformed point, sixteen a matrix.
  Numbers result(right.size());
  for (size_t i = 0; i < result.size(); ++i) {
    for (size_t k = 0; k < 4; ++k) result[i] += left[4 * k + i % 4] * right[i / 4 * 4 + k];
  }
  return result;
}

struct Step {
  void (*apply)();
  Numbers matrix;
};

// These stay above steps, whose initialisers read them: objects in one source file are initialised
// in the order of their definitions.
const double c = std::cos(std::numbers::pi / 6), s = 0.5;
const Numbers skew = {1, 0.5, 0, 0.125, -0.25, 2, 1, 0, 0, 0.5, 1, 0.25, 3, 2, 1, 2};

// Each matrix is worked out by hand from the call beside it. For glFrustum, the width 4 and near
// plane 2 give 2 * 2 / 4 = 1, and the depth terms are -(6 + 2) / 4 = -2 and -2 * 6 * 2 / 4 = -6.
// The rotation by 120 about (2, 2, 2) carries x to y, y to z and z to x.
const Step steps[] = {
    {[] {}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    {[] { glTranslated(1, -2, 3); }, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, -2, 3, 1}},
    {[] { glScaled(2, -3, 0.5); }, {2, 0, 0, 0, 0, -3, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 1}},
    {[] { glRotated(30, 0, 0, 1); }, {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    {[] { glRotatef(120, 2, 2, 2); }, {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
    {[] { glOrtho(0, 64, 0, 64, -1, 3); }, {1 / 32., 0, 0, 0, 0, 1 / 32., 0, 0, 0, 0, -0.5, 0, -1, -1, -0.5, 1}},
    {[] { glFrustum(-1, 3, -2, 2, 2, 6); }, {1, 0, 0, 0, 0, 1, 0, 0, 0.5, 0, -2, -1, 0, 0, -6, 0}},
    {[] { glMultMatrixd(skew.data()); }, skew},
};

TEST_F(Matrices, ProductsAndInversesOfEveryTwoClassesAreRight) {
  start();
  const Numbers plane = {1, -2, 0.5, 3}, point = {0.5, 2, -1, 1};
  for (const Step& first : steps) {
    for (const Step& second : steps) {
      SCOPED_TRACE(testing::Message() << &first - steps << " then " << &second - steps);
      const Numbers expected = product(first.matrix, second.matrix);
      // Modelview comes last so that it stays the current mode. The later glLoadIdentity then
      // clears it alone, and the texture matrix keeps the product for the feedback check.
      for (GLenum mode : {GL_TEXTURE, GL_MODELVIEW}) {
        glMatrixMode(mode);
        glLoadIdentity();
        first.apply();
        second.apply();
      }
      EXPECT_TRUE(same_numbers(get_floats(GL_MODELVIEW_MATRIX), expected, 1e-4));

      // A plane that has moved with a point keeps its value there.
      glClipPlane(GL_CLIP_PLANE0, plane.data());
      const Numbers moved_plane = answer_of<GLdouble>([](GLdouble* out) { glGetClipPlane(GL_CLIP_PLANE0, out); });
      const Numbers moved_point = product(expected, point);
      // The plane at the point is 0.5 - 4 - 0.5 + 3 = -1. OpenGL stores the plane multiplied by
      // the inverse modelview, so this product stays -1 only if that inverse is right.
      EXPECT_NEAR(std::inner_product(moved_point.begin(), moved_point.end(), moved_plane.begin(), 0.0), -1, 0.02);

      // Texture coordinates go through the point transform of the matrix's class.
      glLoadIdentity();
      const Numbers record = feedback_of(GL_3D_COLOR_TEXTURE, [&] {
        glTexCoord3dv(point.data());
        glBegin(GL_POINTS);
        glVertex2f(1, 1);
        glEnd();
      });
      // A token, three window coordinates, four colour values and s, t, r, q make twelve, so the
      // texture coordinates start at 8.
      ASSERT_EQ(record.size(), 12u);
      // With q near zero the division below would say nothing about the transform.
      if (std::abs(moved_point[3]) < 0.01) continue;
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(record[8 + i] / record[11], moved_point[i] / moved_point[3], 1e-3);
    }
  }
}

TEST_F(Matrices, ASingularModelviewKeepsTheInverseOfTheIdentityThatItWasBuiltOn) {
  start();
  const Numbers plane = {1, -2, 0.5, 3};
  glTranslatef(5, 6, 7);
  // Makes an inverse for the translation first. If that one were still in use after the scale, the
  // plane would come back with 6.5 as its last number instead of 3.
  glClipPlane(GL_CLIP_PLANE0, plane.data());
  glLoadIdentity();
  glScalef(1, 1, 0);
  glClipPlane(GL_CLIP_PLANE0, plane.data());
  EXPECT_EQ(answer_of<GLdouble>([](GLdouble* out) { glGetClipPlane(GL_CLIP_PLANE0, out); }), plane);
}

// An axis without a direction, as a trackball gives when the pointer has not moved, turns nothing.
TEST_F(Matrices, ARotationAboutNoAxisLeavesTheMatrixAsItWas) {
  start();
  glTranslatef(8, 4, 0);
  const Numbers moved = get_floats(GL_MODELVIEW_MATRIX);
  // Quarter and half turns stand beside an ordinary angle, and the comparison is exact, so even a
  // rounding error in the matrix fails.
  for (const float angle : {90.0f, 180.0f, 33.0f, -270.0f}) {
    SCOPED_TRACE(angle);
    glRotatef(angle, 0, 0, 0);
    glRotated(angle, -0.0, 0, 0);
    EXPECT_EQ(get_floats(GL_MODELVIEW_MATRIX), moved);
  }
  draw_box({0, 0, 16, 16}, red);
  EXPECT_TRUE(shows_box(picture(), {8, 4, 16, 16}, red));
}

// However short or long, an axis turns by its direction alone.
TEST_F(Matrices, ARotationTakesTheDirectionOfATinyOrAHugeAxis) {
  start();
  const auto rotation = [](float x, float y, float z) {
    glLoadIdentity();
    glRotatef(90, x, y, z);
    return get_floats(GL_MODELVIEW_MATRIX);
  };
  // In float, the squares of 1e-30 vanish and those of 3e30 overflow, so a length taken straight
  // from them would be 0 or infinite.
  EXPECT_TRUE(same_numbers(rotation(1e-30f, 0, -1e-30f), rotation(1, 0, -1), 1e-4));
  EXPECT_TRUE(same_numbers(rotation(0, 3e30f, 1e30f), rotation(0, 3, 1), 1e-4));
  EXPECT_TRUE(same_numbers(rotation(0, 1e-44f, 0), rotation(0, 1, 0), 1e-4));
  // Nor has an axis that is not a number or infinite a direction.
  const Numbers identity = rotation(0, 0, 0);
  for (float odd : {NAN, INFINITY}) EXPECT_EQ(rotation(1, odd, 0), identity) << odd;
}

TEST_F(Matrices, APoppedModelviewMeetsTheCurrentProjection) {
  start();
  glTranslatef(8, 0, 0);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glScalef(2, 2, 1);
  glMatrixMode(GL_MODELVIEW);
  // The projection changed while another modelview was on top, so a product of the two saved with
  // the pushed matrix would be out of date. The doubled scale must take the box from x = 8 to 16
  // and its side from 4 to 8.
  glPopMatrix();
  draw_box({0, 0, 4, 4}, red);
  EXPECT_TRUE(shows_box(picture(), {16, 0, 8, 8}, red));

  glMatrixMode(GL_PROJECTION);
  // Now the projection is popped and the modelview stays, so the box returns to x = 8 at its own
  // size.
  glPopMatrix();
  clear_to(black);
  draw_box({0, 0, 4, 4}, red);
  EXPECT_TRUE(shows_box(picture(), {8, 0, 4, 4}, red));
}

}  // namespace
