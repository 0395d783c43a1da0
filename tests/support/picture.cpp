// Comparing and saving pictures.
#include "support/picture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// Differences past the sixth are still counted and mapped, just not listed one by one.
constexpr int most_pixels_listed = 6, map_columns = 64;

// The channel that is furthest off decides, and the bound is inclusive: 10 against 19 passes with
// a tolerance of 9, 10 against 20 does not.
bool within(const Rgb& a, const Rgb& b, int tolerance) {
  return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)}) <= tolerance;
}

// Top row first; a cell is twice as high as wide, like a character.
std::string map_of_differences(const Picture& actual, const Picture& expected, int tolerance) {
  // Rounded up, so that a line never exceeds 64 characters: a width of 640 gives cells of 10
  // pixels, and 65 gives cells of 2 and 33 columns.
  const int cell = (actual.width() + map_columns - 1) / map_columns;
  // Both sizes must be at least 1, or the rounding up breaks down; same_picture turns empty
  // pictures away before it comes here.
  std::vector<std::string> lines((actual.height() - 1) / (2 * cell) + 1,
                                 std::string((actual.width() - 1) / cell + 1, '.'));
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      // One wrong pixel is enough to mark its whole cell.
      if (!within(actual.at(x, y), expected.at(x, y), tolerance)) lines[y / (2 * cell)][x / cell] = '#';
    }
  }
  std::string map;
  // Row 0 is the bottom one, so putting each line before the earlier ones turns the map upright.
  for (const std::string& line : lines) map.insert(0, "\n  " + line);
  return map;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Rgb& color) {
  return out << '(' << color.red << ", " << color.green << ", " << color.blue << ')';
}

Picture::Picture(int width, int height, const std::function<Rgb(int, int)>& color_at) : width_(width), height_(height) {
  // Row by row from the bottom, x running fastest; at() relies on this order for its index.
  pixels_.reserve(width * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels_.push_back(color_at(x, y));
  }
}

Picture::Picture(const zsim::RawPixels& pixels)
    : Picture(pixels.width, pixels.height, [&pixels](int x, int y) {
        // Raw rows count from the top, so y is turned over here. Red is not masked, which relies
        // on the bits above the lowest 24 being zero.
        const int rgb = pixels.rgb_at(x, pixels.height - 1 - y);
        return Rgb{rgb >> 16, rgb >> 8 & 0xFF, rgb & 0xFF};
      }) {}

Rgb Picture::at(int x, int y) const {
  // Outside the picture the test is marked as failed but runs on, with a colour that no pixel with
  // channels from 0 to 255 equals.
  if (Box{0, 0, width_, height_}.holds(x, y)) return pixels_[y * width_ + x];
  ADD_FAILURE() << "pixel " << x << ", " << y << " is outside a picture of " << width_ << " x " << height_;
  return {-1, -1, -1};
}

int Picture::count(const Rgb& color, int tolerance) const {
  return std::ranges::count_if(pixels_, [&](const Rgb& pixel) { return within(pixel, color, tolerance); });
}

void Picture::save(const std::string& label) const {
  const char* folder = std::getenv("ZEPHREL_PICTURES");
  if (!folder || pixels_.empty()) return;
  std::vector<uint8_t> bytes;
  // PNG rows go from top to bottom, so the last row is written first.
  for (int y = height_ - 1; y >= 0; --y) {
    for (int x = 0; x < width_; ++x) {
      const Rgb pixel = at(x, y);
      for (int channel : {pixel.red, pixel.green, pixel.blue}) bytes.push_back(channel);
    }
  }
  // GoogleTest gives null here when no test is running, so pictures can be saved only during one.
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name() + "." + label + ".png";
  // Parameterized tests have slashes in their names, which the path would take for folders.
  std::ranges::replace(name, '/', '-');
  std::filesystem::create_directories(folder);
  stbi_write_png((std::filesystem::path(folder) / name).c_str(), width_, height_, 3, bytes.data(), 3 * width_);
}

testing::AssertionResult same_picture(const Picture& actual, const Picture& expected, Tolerance tolerance) {
  // Without this, two empty pictures would count as the same, and a window that shows nothing
  // would pass.
  if (actual.width() == 0 || actual.height() == 0) return testing::AssertionFailure() << "the picture is empty";
  if (actual.width() != expected.width() || actual.height() != expected.height()) {
    return testing::AssertionFailure() << "the picture is " << actual.width() << " x " << actual.height() << ", not "
                                       << expected.width() << " x " << expected.height();
  }
  int wrong = 0;
  std::ostringstream list;
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      // The order matters: a pixel within tolerance ends the test early and is not counted, while
      // a wrong one is counted even when the list is full.
      if (within(actual.at(x, y), expected.at(x, y), tolerance.channel) || ++wrong > most_pixels_listed) continue;
      list << "\n  at " << x << ", " << y << ": " << actual.at(x, y) << ", not " << expected.at(x, y);
    }
  }
  // With {9, 2}, two pixels may be off by any amount, and a third fails the comparison.
  if (wrong <= tolerance.pixels) return testing::AssertionSuccess();
  actual.save("actual");
  expected.save("expected");
  return testing::AssertionFailure() << wrong << " pixels are off by more than " << tolerance.channel << list.str()
                                     << map_of_differences(actual, expected, tolerance.channel) << '\n';
}

testing::AssertionResult shows(const Picture& actual, const std::function<Rgb(int, int)>& expected,
                               Tolerance tolerance) {
  // The expected picture takes its size from the actual one, so a wrong size goes unnoticed here;
  // only an empty picture fails for its size.
  return same_picture(actual, Picture(actual.width(), actual.height(), expected), tolerance);
}

testing::AssertionResult shows_only(const Picture& actual, const Rgb& color, Tolerance tolerance) {
  // The empty box holds no pixel, so each one is compared with the outside colour.
  return shows_box(actual, {}, color, color, tolerance);
}

testing::AssertionResult shows_box(const Picture& actual, const Box& box, const Rgb& inside, const Rgb& outside,
                                   Tolerance tolerance) {
  const auto expected = [&](int x, int y) { return box.holds(x, y) ? inside : outside; };
  return shows(actual, expected, tolerance);
}

testing::AssertionResult same_color(const Rgb& actual, const Rgb& expected, int tolerance) {
  if (within(actual, expected, tolerance)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}
