// What no picture shows of the software buffers.
#include <gtest/gtest.h>

#include <memory>

#include "gl/context.h"
#include "swrast/swrast.h"

namespace zephrel {
namespace {

// Fills a rectangle in zeroed memory and checks every word, so the value must not be 0. The row
// below the rectangle catches a fill that runs on, and a count of 0 must write nothing.
template <class Word>
void check_fill(void (*fill)(void*, int, int, ptrdiff_t, Word), Word value) {
  constexpr int pitch = 19, rows = 3;
  for (int first = 0; first < 4; ++first) {
    for (int count = 0; first + count <= pitch; ++count) {
      alignas(8) std::array<Word, pitch*(rows + 1)> memory{};
      // The stride is the gap from the end of one row to the start of the next, in bytes: 5 words
      // of 16 bits leave (19 - 5) * 2 = 28.
      fill(&memory[first], count, rows, (pitch - count) * sizeof(Word), value);
      for (int i = 0; i < std::ssize(memory); ++i) {
        const bool inside = i / pitch < rows && i % pitch >= first && i % pitch < first + count;
        ASSERT_EQ(memory[i], inside ? value : 0) << first << ", " << count << ", " << i;
      }
    }
  }
}

TEST(SoftwareBuffers, FillsExactlyTheRectangleAtAnyAlignment) {
  // Four of these also make a signalling NaN. A fill that moved them through a floating-point
  // register could set the quiet bit and turn a 0x7FF1 into 0x7FF9.
  check_fill<uint16_t>(fill_rect16, 0x7FF1);
  check_fill<uint32_t>(fill_rect32, 0x7FF00001);  // doubled, a signalling NaN
}

TEST(SoftwareBuffers, EveryStoredDepthSurvivesReadingAndWriting) {
  for (int bits : {16, 32}) {
    const auto gc = std::make_unique<GLContext>();
    gc->visual.depth_bits = bits;
    DepthBufferObject* depth = &gc->buffers.depth;
    depth_buffer_setup(gc.get(), depth);
    const uint32_t deepest = depth_to_chip(depth, depth->full_scale);
    // At 16 bits each value is tried. At 32 bits every 127th is, and as that step is odd, the low
    // bits still vary.
    for (uint32_t stored = 0; stored <= deepest; stored += bits == 16 ? 1 : 127) {
      ASSERT_EQ(depth_to_chip(depth, fragment_depth(depth, window_depth(depth, stored << depth->shift))), stored);
    }
  }
}

TEST(SoftwareBuffers, ADepthWriteKeepsTheChipsByte) {
  const auto gc = std::make_unique<GLContext>();
  gc->visual.depth_bits = 32;
  DepthBufferObject* depth = &gc->buffers.depth;
  depth_buffer_setup(gc.get(), depth);
  // The low 24 bits are the upper bits of a float: 0x3F0000 stands for 0x3F000000, or 0.5. So 0.75
  // fails the test and 0.25, 0x3E800000, passes and is stored as 0x3E8000, while the top byte 0xA5
  // must stay.
  uint32_t word = 0xA53F0000;
  depth->base = reinterpret_cast<uint8_t*>(&word);
  EXPECT_FALSE(depth->test(depth, 0, 0, fragment_depth(depth, 0.75f)));
  EXPECT_TRUE(depth->test(depth, 0, 0, fragment_depth(depth, 0.25f)));
  EXPECT_EQ(word, 0xA53E8000);
  EXPECT_EQ(window_depth(depth, depth->fetch(depth, 0, 0)), 0.25f);
}

}  // namespace
}  // namespace zephrel
