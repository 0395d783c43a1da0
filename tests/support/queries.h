// Queries that return their answer.
#pragma once

#include <gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

using Numbers = std::vector<double>;

// Whatever a query writes into a buffer of T: as many values as it has.
template <class T, class Query>
Numbers answer_of(Query query) {
  constexpr T untouched = 77;
  std::vector<T> values(64, untouched);
  query(values.data());
  while (!values.empty() && values.back() == untouched) values.pop_back();
  return Numbers(values.begin(), values.end());
}

inline Numbers get_floats(GLenum name) {
  return answer_of<GLfloat>([=](GLfloat* out) { glGetFloatv(name, out); });
}
inline Numbers get_doubles(GLenum name) {
  return answer_of<GLdouble>([=](GLdouble* out) { glGetDoublev(name, out); });
}
inline Numbers get_integers(GLenum name) {
  return answer_of<GLint>([=](GLint* out) { glGetIntegerv(name, out); });
}
inline Numbers get_booleans(GLenum name) {
  return answer_of<GLboolean>([=](GLboolean* out) { glGetBooleanv(name, out); });
}

inline testing::AssertionResult same_numbers(const Numbers& actual, const Numbers& expected, double tolerance = 1e-5) {
  const auto close = [=](double a, double b) { return std::abs(a - b) <= tolerance * std::max(1.0, std::abs(b)); };
  if (std::ranges::equal(actual, expected, close)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << testing::PrintToString(actual) << " should be "
                                     << testing::PrintToString(expected);
}

// What `draw` writes in feedback mode.
template <class Draw>
Numbers feedback_of(GLenum type, Draw draw, int room = 4096) {
  std::vector<GLfloat> buffer(room);
  glFeedbackBuffer(room, type, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint used = glRenderMode(GL_RENDER);
  glFeedbackBuffer(0, GL_2D, nullptr);
  EXPECT_GE(used, 0) << "the feedback buffer overflowed";
  return Numbers(buffer.begin(), buffer.begin() + std::max(used, 0));
}

// Everything that glGet, glGetLight, glGetMaterial and glGetClipPlane report, to compare two moments. It uses up a
// pending error.
using StateSnapshot = std::vector<std::pair<GLenum, Numbers>>;
StateSnapshot snapshot_state();
testing::AssertionResult same_state(const StateSnapshot& actual, const StateSnapshot& expected);
