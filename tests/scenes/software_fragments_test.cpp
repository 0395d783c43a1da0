// What software does with a fragment, against OpenGL's formulas, on every road and every kind of colour buffer.
#include <algorithm>

#include "support/software.h"

namespace {

using SoftwareFragments = SoftwareScene;

// OpenGL numbers these consecutively from GL_NEVER and the table keeps that order, so an index
// equals func - GL_NEVER. The tests use it as the column; column 6, for one, is GL_GEQUAL.
constexpr GLenum compare_functions[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                        GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

// Whether it passes a value below, at and above the reference.
std::array<bool, 3> verdicts(GLenum func) {
  // GL_NEVER is in none of the lists and so yields false three times; GL_LESS yields true, false,
  // false.
  const auto among = [func](std::initializer_list<GLenum> list) { return std::ranges::count(list, func) > 0; };
  return {among({GL_LESS, GL_LEQUAL, GL_NOTEQUAL, GL_ALWAYS}), among({GL_EQUAL, GL_LEQUAL, GL_GEQUAL, GL_ALWAYS}),
          among({GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS})};
}

// This must stay the colour that use_source_color sets: the expected values come from here, the
// drawing from the bytes there.
constexpr Channels source{200 / 255.0, 90 / 255.0, 35 / 255.0, 170 / 255.0};
void use_source_color() { glColor4ub(200, 90, 35, 170); }

double blend_factor(GLenum factor, const Channels& d, int i) {
  switch (factor) {
    case GL_ZERO: return 0;
    case GL_ONE: return 1;
    case GL_SRC_COLOR: return source[i];
    case GL_ONE_MINUS_SRC_COLOR: return 1 - source[i];
    case GL_DST_COLOR: return d[i];
    case GL_ONE_MINUS_DST_COLOR: return 1 - d[i];
    case GL_SRC_ALPHA: return source[3];
    case GL_ONE_MINUS_SRC_ALPHA: return 1 - source[3];
    case GL_DST_ALPHA: return d[3];
    case GL_ONE_MINUS_DST_ALPHA: return 1 - d[3];
    // GL_SRC_ALPHA_SATURATE ends up here. Its factor for alpha is 1; for a colour over a stored
    // alpha of 0.55 it is min(0.667, 0.45) = 0.45.
    default: return i == 3 ? 1 : std::min(source[3], 1 - d[3]);
  }
}

TEST_F(SoftwareFragments, BlendsWithEveryPairOfFactors) {
  const std::vector<GLenum> common{
      GL_ZERO, GL_ONE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA};
  std::vector<GLenum> sources = common, destinations = common;
  // Classic OpenGL takes the destination's colour and the saturating factor for the source only,
  // and the source's colour for the destination only. That makes nine by eight pairs.
  sources.insert(sources.end(), {GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE});
  destinations.insert(destinations.end(), {GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR});

  for (const SurfaceKind& surface : surface_kinds) {
    start_software(surface);
    const uint32_t background = kind.pack({0.6, 0.25, 0.9, 0.55});
    // Unpacked from the stored word, so that the formula starts from the rounded channels the
    // buffer really holds, not from 0.6 or 0.25.
    const Channels d = kind.unpack(background);
    fill_window(background);
    glEnable(GL_BLEND);
    use_source_color();
    for (size_t x = 0; x < sources.size(); ++x) {
      for (size_t y = 0; y < destinations.size(); ++y) {
        glBlendFunc(sources[x], destinations[y]);
        // Each pair has a pixel to itself, so no result feeds another blend. A pair is drawn on
        // one road, but as the road follows x + y, each factor still meets all three.
        cover_box(all_roads[(x + y) % 3], {int(x), int(y), 1, 1});
      }
    }

    const StoredPixels pixels = front_pixels();
    for (size_t x = 0; x < sources.size(); ++x) {
      for (size_t y = 0; y < destinations.size(); ++y) {
        for (int i = 0; i < 4; ++i) {
          const double sum = source[i] * blend_factor(sources[x], d, i) + d[i] * blend_factor(destinations[y], d, i);
          // Half a step allows for rounding to the nearest value, the extra 0.001 for
          // floating-point error. Sums saturate: with GL_ONE for both factors red comes to 0.784 +
          // 0.6, and the channel's maximum is expected.
          EXPECT_NEAR(kind.channel(pixels.at(x, y), i), std::min(sum, 1.0) * kind.max[i], 0.501)
              << kind.name << ", factors " << x << " and " << y << ", channel " << i;
        }
      }
    }
  }
}

TEST_F(SoftwareFragments, AppliesEveryLogicOpInPlaceOfBlending) {
  for (const SurfaceKind& surface : surface_kinds) {
    start_software(surface);
    const uint32_t s = kind.pack(source), d = 0x5AC3'96F0 & kind.mask();
    // The sixteen codes are consecutive from GL_CLEAR, so op - GL_CLEAR gives each operation its
    // own column, 0 to 15, with a row for each road.
    const std::pair<GLenum, uint32_t> operations[] = {{GL_CLEAR, 0},
                                                      {GL_AND, s & d},
                                                      {GL_AND_REVERSE, s & ~d},
                                                      {GL_COPY, s},
                                                      {GL_AND_INVERTED, ~s & d},
                                                      {GL_NOOP, d},
                                                      {GL_XOR, s ^ d},
                                                      {GL_OR, s | d},
                                                      {GL_NOR, ~(s | d)},
                                                      {GL_EQUIV, ~(s ^ d)},
                                                      {GL_INVERT, ~d},
                                                      {GL_OR_REVERSE, s | ~d},
                                                      {GL_COPY_INVERTED, ~s},
                                                      {GL_OR_INVERTED, ~s | d},
                                                      {GL_NAND, ~(s & d)},
                                                      {GL_SET, ~0u}};
    fill_window(d);
    glEnable(GL_COLOR_LOGIC_OP);
    glEnable(GL_BLEND);
    // Were blending to take part, these factors would reduce the result to 0 before or in place of
    // the operation.
    glBlendFunc(GL_ZERO, GL_ZERO);
    use_source_color();
    for (const auto& [op, result] : operations) {
      glLogicOp(op);
      for (Road road : all_roads) cover_box(road, {int(op - GL_CLEAR), int(road), 1, 1});
    }

    const StoredPixels pixels = front_pixels();
    for (const auto& [op, result] : operations) {
      for (Road road : all_roads) {
        // The inverted results also have bits set that the pixel does not hold; the mask drops
        // them before the comparison.
        EXPECT_EQ(pixels.at(op - GL_CLEAR, int(road)), result & kind.mask()) << kind.name << ", " << op - GL_CLEAR;
      }
    }
  }
}

TEST_F(SoftwareFragments, ColorMaskHoldsForDrawingAndClearing) {
  constexpr int cleared_row = 3;
  for (const SurfaceKind& surface : surface_kinds) {
    start_software(surface);
    // The background is the complement of the source, so the two differ in each bit, and one
    // wrongly written or wrongly kept shows up.
    const uint32_t s = kind.pack(source), d = ~s & kind.mask();
    fill_window(d);
    use_source_color();
    glClearColor(source[0], source[1], source[2], source[3]);
    for (int bits = 0; bits < 16; ++bits) {
      // Bits 0 to 3 stand for red, green, blue and alpha, and the mask is also the column: column
      // 5 lets red and blue through.
      glColorMask(bits & 1, bits >> 1 & 1, bits >> 2 & 1, bits >> 3);
      for (Road road : all_roads) cover_box(road, {bits, int(road), 1, 1});
      glEnable(GL_SCISSOR_TEST);
      // This confines the clear to one pixel, as the other columns belong to other masks. The
      // scissor test must go off again below, or it would cut away the next column's boxes. If
      // GL_NOOP did affect the clear, row 3 would keep the background.
      glScissor(bits, cleared_row, 1, 1);
      glEnable(GL_COLOR_LOGIC_OP);  // no concern of a clear
      glLogicOp(GL_NOOP);
      glClear(GL_COLOR_BUFFER_BIT);
      glDisable(GL_COLOR_LOGIC_OP);
      glDisable(GL_SCISSOR_TEST);
    }

    const StoredPixels pixels = front_pixels();
    for (int bits = 0; bits < 16; ++bits) {
      uint32_t written = 0;
      for (int i = 0; i < 4; ++i) written |= bits >> i & 1 ? kind.channel_mask(i) : 0;
      for (int y = 0; y <= cleared_row; ++y) {
        EXPECT_EQ(pixels.at(bits, y), (s & written) | (d & ~written))
            << kind.name << ", mask " << bits << ", row " << y;
      }
      // No box is drawn in this row, so a change here would mean that the clear went past its
      // scissor box.
      EXPECT_EQ(pixels.at(bits, cleared_row + 1), d);
    }
  }
}

TEST_F(SoftwareFragments, AlphaTestComparesWithTheReference) {
  start_software();
  glEnable(GL_ALPHA_TEST);
  for (GLenum func : compare_functions) {
    glAlphaFunc(func, 100.25f / 255);  // 100 however the processor rounds
    for (int step = 0; step < 3; ++step) {
      glColor4ub(255, 255, 255, 99 + step);
      for (Road road : all_roads) cover_box(road, {int(func - GL_NEVER), step + 3 * int(road), 1, 1});
    }
  }
  EXPECT_TRUE(
      shows(picture(), [](int x, int y) { return x < 8 && y < 9 && verdicts(GL_NEVER + x)[y % 3] ? white : black; }));
}

// glColor4f truncates on some processors and rounds on the others. The chip and software convert the reference alike,
// so that an alpha given as the reference passes GL_GEQUAL, and whoever draws, the picture is the same.
TEST_F(SoftwareFragments, TheAlphaTestIsTheChipsOnEveryProcessor) {
  const float alphas[] = {0, 0.2f, 0.5f, 100 / 255.0f, 101 / 255.0f, 0.7f, 1};
  for (ZsimProcessor processor : all_processors) {
    start_software(xrgb8888, {.processor = processor});
    glEnable(GL_ALPHA_TEST);
    const auto drawn = [&](bool software) {
      clear_to(black);
      draw_in_software(software);
      for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < int(std::size(alphas)); ++y) {
          glAlphaFunc(compare_functions[x], alphas[y]);
          glColor4f(1, 1, 1, alphas[y]);
          cover_box(Road::span, {x, y, 1, 1});
        }
      }
      return picture();
    };
    const Picture by_chip = drawn(false);
    EXPECT_TRUE(same_picture(drawn(true), by_chip)) << processor;
    const auto passes_at_the_reference = [&](int x, int y) {
      // Only column 6, GL_GEQUAL, is held to white here; elsewhere the chip's picture is compared
      // with itself.
      return x == 6 && y < int(std::size(alphas)) ? white : by_chip.at(x, y);
    };
    EXPECT_TRUE(shows(by_chip, passes_at_the_reference)) << processor;
  }
}

// A reference of k/255 stands for the byte k, whichever way the processor converts glColor4f and whoever draws.
TEST_F(SoftwareFragments, AnAlphaByteMeetsTheReferenceOfItsOwnStep) {
  constexpr int steps[] = {0, 1, 2, 3, 100, 101, 127, 128, 253, 254, 255};
  // Below, at and above the reference, in the rows 3k to 3k + 2 of step k.
  const auto byte_at = [&](int y) { return steps[y / 3] + y % 3 - 1; };
  // Row 13 belongs to step 13 / 3 = 4, which is 100, and 13 % 3 - 1 adds 0. Row 0 would need the
  // byte -1 and row 32 the byte 256; such rows are not drawn and stay black, since the cast to
  // GLubyte would wrap them to 255 and 0.
  const auto expected = [&](int x, int y) {
    if (x >= 8 || y >= 3 * int(std::size(steps)) || byte_at(y) < 0 || byte_at(y) > 255) return black;
    return verdicts(compare_functions[x])[y % 3] ? white : black;
  };
  for (ZsimProcessor processor : all_processors) {
    for (const SurfaceKind& surface : {rgb565, argb8888}) {
      start_software(surface, {.processor = processor});
      glEnable(GL_ALPHA_TEST);
      for (bool software : {false, true}) {
        draw_in_software(software);
        clear_to(black);
        for (int x = 0; x < 8; ++x) {
          for (int y = 0; y < 3 * int(std::size(steps)); ++y) {
            if (byte_at(y) < 0 || byte_at(y) > 255) continue;
            glAlphaFunc(compare_functions[x], steps[y / 3] / 255.0f);
            glColor4ub(255, 255, 255, GLubyte(byte_at(y)));
            cover_box(Road::span, {x, y, 1, 1});
          }
        }
        EXPECT_TRUE(shows(picture(), expected)) << processor << ", " << surface.name << ", software " << software;
      }
    }
  }
}

TEST_F(SoftwareFragments, DepthTestComparesAndWritesAsAsked) {
  for (int depth_bits : {16, 32}) {
    start_software(rgb565, {.depth_bits = depth_bits});
    glEnable(GL_DEPTH_TEST);
    glClearDepth(0.5);
    glClear(GL_DEPTH_BUFFER_BIT);
    for (int x = 0; x < 16; ++x) {
      // Columns 8 to 15 repeat the eight functions with depth writes off: the colours must come
      // out the same, while the stored depth stays at its cleared value.
      glDepthFunc(compare_functions[x % 8]);
      glDepthMask(x < 8);
      for (int y = 0; y < 9; ++y) {
        const double depth = 0.25 * (y % 3 + 1);
        // With both ends of the range equal, any z of the box maps to this depth: 0.25, 0.5 or
        // 0.75 against the cleared 0.5.
        glDepthRange(depth, depth);
        cover_box(all_roads[y / 3], {x, y, 1, 1});
      }
    }

    const auto passed = [](int x, int y) { return x < 16 && y < 9 && verdicts(compare_functions[x % 8])[y % 3]; };
    EXPECT_TRUE(shows(picture(), [&](int x, int y) { return passed(x, y) ? white : black; }));
    // The 16-bit words are the depth times 65535, cut off: 0.25 gives 16383, or 0x3FFF. The others
    // are the upper 24 bits of a float: 0.5 is 0x3F000000 and gives 0x3F0000. Index 1 is also the
    // cleared depth.
    const auto words = depth_bits == 16 ? std::array{0x3FFF, 0x7FFF, 0xBFFF} : std::array{0x3E8000, 0x3F0000, 0x3F4000};
    const StoredPixels depths = stored_depths();
    for (int x = 0; x < 16; ++x) {
      for (int y = 0; y < 9; ++y) {
        EXPECT_EQ(depths.at(x, y), words[x < 8 && passed(x, y) ? y % 3 : 1]) << depth_bits << ": " << x << ", " << y;
      }
    }
  }
}

// A smooth line takes the row above the three roads.
TEST_F(SoftwareFragments, NoFragmentThatFailsTheAlphaTestLeavesItsDepth) {
  start_software();
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_ALPHA_TEST);
  const auto cover_rows = [](float left) {
    for (Road road : all_roads) cover_box(road, {int(left), int(road), 4, 1});
    glEnable(GL_LINE_SMOOTH);
    draw_primitive(GL_LINES, {{left, 3.5f}, {left + 4, 3.5f}});
    glDisable(GL_LINE_SMOOTH);
  };
  glAlphaFunc(GL_NEVER, 0);
  cover_rows(0);
  // The same shapes again, now passing with an alpha of 1, to show that they do write depth when
  // the test lets them.
  glAlphaFunc(GL_GREATER, 0.5f);
  cover_rows(8);
  EXPECT_TRUE(shows_box(picture(), {8, 0, 4, 4}, white));
  const StoredPixels depths = stored_depths();
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(depths.at(2, row), 0xFFFFu);
    EXPECT_EQ(depths.at(10, row), 0x7FFFu);
  }
}

TEST_F(SoftwareFragments, DithersSixteenBitPixelsByTheMatrix) {
  constexpr int matrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  constexpr int bytes[] = {100, 255, 3};
  for (const SurfaceKind& surface : {rgb565, xrgb8888}) {
    start_software(surface);
    clear_to(green);
    glEnable(GL_DITHER);
    // The rows above the roads' keep what a masked clear has left.
    glColorMask(true, false, true, true);
    // Green keeps the 255 of the first clear, which equals bytes[1], so rows 12 to 15 obey the
    // same formula as the drawn ones.
    clear_to({bytes[0], 0, bytes[2]});
    glColorMask(true, true, true, true);
    draw_box({0, 0, 14, 12}, black);
    glColor3ub(bytes[0], bytes[1], bytes[2]);
    // Blending that changes nothing takes the general stores.
    for (int x : {0, 7}) {
      for (Road road : all_roads) cover_box(road, {x, 4 * int(road), 7, 4});
      // Switched on after the first pass, so columns 0 to 6 are drawn without blending and 7 to 13
      // with the default factors, GL_ONE and GL_ZERO.
      glEnable(GL_BLEND);
    }

    const StoredPixels pixels = front_pixels();
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 14; ++x) {
        // The thresholds run from 1/32 to 31/32. Red 100 is 12.157 in 5 bits: entry 13 adds
        // 0.84375 and gives 13, entry 12 adds 0.78125 and gives 12. Matrix rows count from the top
        // of the 64-row window, hence 63 - y. With 8 bits a channel, 0.5 rounds to the nearest
        // value.
        const double offset = kind.display_bits == 16 ? (2 * matrix[(63 - y) & 3][x & 3] + 1) / 32.0 : 0.5;
        for (int i = 0; i < 3; ++i) {
          ASSERT_EQ(kind.channel(pixels.at(x, y), i), int(bytes[i] * kind.max[i] / 255.0 + offset))
              << kind.name << " at " << x << ", " << y;
        }
      }
    }
  }
}

TEST_F(SoftwareFragments, BlendsIntoBothBuffersSeparatelyAndTestsDepthOnce) {
  for (const SurfaceKind& surface : surface_kinds) {
    start_software(surface, {.double_buffered = true});
    draw_in_software(false);
    clear_to(blue);
    glDrawBuffer(GL_FRONT);
    clear_to(green);

    glDrawBuffer(GL_FRONT_AND_BACK);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor3ub(255, 0, 0);
    // Red added to the front's green gives yellow, and to the back's blue gives magenta. Were
    // depth tested and written for each buffer in turn, the second would meet the depth just
    // stored, fail GL_LESS and lack its box.
    for (Road road : all_roads) cover_box(road, {3, 5 + 2 * int(road), 40, 2});
    glFinish();
    EXPECT_TRUE(shows_box(Picture(zsim::read_screen(zsim::window_rect(dc))), {3, 5, 40, 6}, yellow, green));
    EXPECT_TRUE(shows_box(picture(), {3, 5, 40, 6}, {255, 0, 255}, blue));
  }
}

TEST_F(SoftwareFragments, TheStencilBufferIsClearedAndOtherwiseLeftAlone) {
  start_software(rgb565, {.stencil_bits = 8});
  glClearStencil(0x5A);
  glClear(GL_STENCIL_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glScissor(1, 1, 2, 5);
  glStencilMask(0x0F);
  // Only the low four bits may change: 0x5A keeps its 5 and takes the 3 of 0xC3, which makes 0x53.
  glClearStencil(0xC3);
  glClear(GL_STENCIL_BUFFER_BIT);

  // The stencil test is never enabled, so GL_NEVER must not reject the box, nor GL_ZERO wipe the
  // stored values. The scissor box still limits the drawing.
  glStencilFunc(GL_NEVER, 0, 0xFF);
  glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
  cover_box(Road::span, {0, 0, 64, 64});
  EXPECT_TRUE(shows_box(picture(), {1, 1, 2, 5}, white));
  std::array<GLubyte, 8> stored;
  glReadPixels(0, 0, 4, 2, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stored.data());
  EXPECT_EQ(stored, (std::array<GLubyte, 8>{0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x53, 0x53, 0x5A}));
}

TEST_F(SoftwareFragments, WithoutADrawBufferOnlyDepthIsWritten) {
  start_software(rgb565);
  glEnable(GL_DEPTH_TEST);
  glDrawBuffer(GL_NONE);
  // A z of 0.5 is nearer than the default of the red box below. These boxes leave depth but no
  // colour, so the red fails behind them and the blue of the clear remains there.
  for (Road road : all_roads) cover_box(road, {8, 8 + int(road), 20, 1}, 0.5f);
  EXPECT_TRUE(shows_only(picture(), black));

  // The chip's validation must leave a clear that works behind it.
  draw_in_software(false);
  glDrawBuffer(GL_FRONT);
  glClearColor(0, 0, 1, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  draw_box({0, 0, 64, 64}, red);
  EXPECT_TRUE(shows_box(picture(), {8, 8, 20, 3}, blue, red));
}

}  // namespace
