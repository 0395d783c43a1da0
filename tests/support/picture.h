// What a window shows, in OpenGL's coordinates, and ways of comparing it with what it should show.
#pragma once

#include <gtest/gtest.h>
#include <zsim_control.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct Rgb {
  int red = 0, green = 0, blue = 0;

  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& color);

constexpr Rgb black{0, 0, 0}, white{255, 255, 255}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255},
    yellow{255, 255, 0};

// Pixels from (x, y) rightwards and upwards.
struct Box {
  int x, y, width, height;

  bool holds(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// How far a picture may be off: each channel by `channel` steps of 255, and `pixels` pixels by anything.
struct Tolerance {
  int channel = 0;
  int pixels = 0;
};

// One step of a five-bit channel.
constexpr Tolerance within_16_bits{9, 0};

class Picture {
 public:
  Picture(int width, int height, const std::function<Rgb(int x, int y)>& color_at);
  explicit Picture(const zsim::RawPixels& pixels);

  int width() const { return width_; }
  int height() const { return height_; }
  Rgb at(int x, int y) const;  // row 0 is the bottom one
  int count(const Rgb& color, int tolerance = 0) const;

  // Writes <the running test's name>.<label>.png into the folder that ZEPHREL_PICTURES names, if it names one.
  void save(const std::string& label) const;

 private:
  int width_, height_;
  std::vector<Rgb> pixels_;
};

// For EXPECT_TRUE. A failure lists the first wrong pixels, maps them all, and saves both pictures.
testing::AssertionResult same_picture(const Picture& actual, const Picture& expected, Tolerance tolerance = {});
testing::AssertionResult shows(const Picture& actual, const std::function<Rgb(int x, int y)>& expected,
                               Tolerance tolerance = {});
testing::AssertionResult shows_only(const Picture& actual, const Rgb& color, Tolerance tolerance = {});
testing::AssertionResult shows_box(const Picture& actual, const Box& box, const Rgb& inside, const Rgb& outside = black,
                                   Tolerance tolerance = {});

testing::AssertionResult same_color(const Rgb& actual, const Rgb& expected, int tolerance = 0);
