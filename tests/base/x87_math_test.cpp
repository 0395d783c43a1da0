// The DLL's elementary functions, held against the host's C library.
#include "base/x87_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zephrel {
namespace {

// Holds the x87 functions against the host's C library over one list of values, and pow over each
// pair from it. Infinity and NaN are in the list, so special cases take the same path as ordinary
// ones.
constexpr double values[] = {0, 1, -1, 2, -2, 3, -3, 0.5, -0.5, 2.5, -7.75, 128, 1e-30, 1e6, INFINITY, NAN};

// Equality is tried before the quotient, since equal zeros or infinities would divide to NaN.
void expect_close(double actual, double expected) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual));
  } else if (actual != expected) {
    EXPECT_NEAR(actual / expected, 1, 1e-12);
  }
}

TEST(X87Math, AgreesWithTheCLibrary) {
  for (double x : values) {
    SCOPED_TRACE(x);
    expect_close(x87::sqrt(x), std::sqrt(x));
    expect_close(x87::sin(x), std::sin(x));
    expect_close(x87::cos(x), std::cos(x));
    expect_close(x87::exp(x), std::exp(x));
    expect_close(x87::exp(-x), std::exp(-x));
    expect_close(x87::log2(x), std::log2(x));
    expect_close(x87::floor(x), std::floor(x));
    for (double y : values) {
      SCOPED_TRACE(y);
      expect_close(x87::pow(x, y), std::pow(x, y));
    }
  }
}

// 1e30 is beyond 2^63, where fsin and fcos stop reducing their operand.
TEST(X87Math, HugeAnglesStayOnTheUnitCircle) { EXPECT_EQ(std::hypot(x87::sin(1e30), x87::cos(1e30)), 1); }

}  // namespace
}  // namespace zephrel
