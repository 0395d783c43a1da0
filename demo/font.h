// A small bitmap font: capitals, digits and a few signs, five pixels by seven.
#pragma once

#include <string_view>

namespace demo {

inline constexpr int glyph_advance = 6, glyph_height = 7;

// From the raster position onward, each font pixel as a square of `scale`. Small letters become capitals.
void draw_text(std::string_view text, int scale = 1);

}  // namespace demo
