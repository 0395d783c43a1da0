// The chip model by itself, fed with words that were worked out by hand.
#include "chip/chip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using Words = std::vector<uint32_t>;

// packet() puts these into the header word. Strip and fan exclude each other. The continuation bit
// joins packets into one run, which is needed because a packet holds at most 252 vertices.
constexpr uint32_t triangles = 0, strip = 0x02000000, fan = 0x04000000, continuation = 0x01000000;

// Draw control: no culling, flat, source factor one; and what the tests add to that.
constexpr uint32_t plain = 0x404, smooth = 0x20, specular = 0x40, add = 0x80;
// Takes colour and alpha from the texel alone, so a test reads the texel back from the pixel.
constexpr uint32_t replace_all = 6 << 26;

// The fields are ordered for short initialisers, not as the chip reads them: {2, 2, 1} is a
// position and a colour. packet() puts them into the chip's order.
struct Vertex {
  float x, y;
  uint32_t colour = 0xFFFFFFFF;
  float z = 0, s = 0, t = 0, rhw = 1;
  uint32_t specular = 0xFF000000;
};

// Two 16 x 16 buffers, at chip offsets 0 and 2048, and one allocation for textures.
class ChipTest : public testing::Test, public zsim::ChipBus {
 protected:
  // A buffer uses 16 rows of 64 bytes, which is 1024 of the 2048 bytes between the two offsets.
  // The row length stays 64 bytes for pixels of 2 bytes too.
  static constexpr int size = 16;
  static constexpr uint32_t memory_offset = 0x10000;

  // Starts from 32 bit pixels, plain drawing and a scissor that covers columns and rows 0 to 15.
  // Tests change single registers from there.
  ChipTest() {
    use_pixels_of(4);
    set(0x31, {plain, 0x8});
    set(0x35, {0, 0x000F000F});
  }
  // A fault that a test provokes must be taken out of the list, as std::exchange does below, or it
  // fails the test here.
  ~ChipTest() override { EXPECT_EQ(faults, std::vector<std::string>{}); }

  std::optional<zsim::SurfaceView> surface_at(uint32_t offset) override {
    // Offsets beyond the start of the second buffer name no surface. Anything below 2048 is
    // answered with the first buffer.
    if (offset > 2048) return std::nullopt;
    return zsim::SurfaceView{buffers[offset / 2048][0], size * 4, size, size, bytes, 1};
  }
  std::span<uint8_t> memory_at(uint32_t address) override {
    // The subtraction is unsigned, so an address below memory_offset wraps to a huge number and is
    // refused by the same comparison: 0 becomes 0xFFFF0000.
    if (address - memory_offset >= memory.size()) return {};
    return std::span(memory).subspan(address - memory_offset);
  }
  void fault(const std::string& what) override { faults.push_back(what); }

  void set(uint32_t first, Words values) {
    // The header holds the number of values and the first register; the values go to consecutive
    // registers. Two values from 0x35 on give 0x96020035.
    values.insert(values.begin(), 0x96000000 | values.size() << 16 | first);
    chip.execute(values);
  }
  void use_pixels_of(int count) {
    // surface_at() and pixel() go by this count too, so the pixel size must be changed here and
    // not by registers alone.
    bytes = count;
    set(0x33, {count == 4 ? 0x82000001 : 0x02000001, count == 4 ? 0x20000001u : 1u});
  }
  void use_texture(uint32_t format, uint32_t control) { set(0x1A, {memory_offset, format, 0x10000 | control}); }

  static Words packet(uint32_t flags, const std::vector<Vertex>& vertices) {
    // The count is not checked. A size of 256 would run into the continuation bit.
    Words words{uint32_t(0x80000000 | flags | vertices.size() << 16)};
    const auto word = [](float value) { return std::bit_cast<uint32_t>(value); };
    for (const Vertex& v : vertices) {
      words.insert(words.end(),
                   {word(v.x), word(v.y), word(v.z), word(v.rhw), v.colour, v.specular, word(v.s), word(v.t)});
    }
    return words;
  }
  void draw(uint32_t flags, const std::vector<Vertex>& vertices) { chip.execute(packet(flags, vertices)); }

  // Covers the pixel at the origin, with s and t moving by `step` to the next one.
  uint32_t dot(Vertex v, float step = 0) {
    // The corners end up at (-1, -1), (3, -1) and (-1, 3). The legs are 4 pixels long, so a
    // difference of 4 * step along them moves s and t by step per pixel.
    Vertex right = v, below = v;
    right.x = below.y = 3;
    right.s += 4 * step;
    below.t += 4 * step;
    v.x = v.y = right.y = below.x = -1;
    draw(triangles, {v, right, below});
    return pixel(0, 0);
  }
  uint32_t dot(uint32_t colour, float z = 0) { return dot({0, 0, colour, z}); }
  // Pixel (0, 0) lies one pixel from the first corner in both directions and gets that corner's
  // coordinates plus step. Starting one step earlier makes it hit s and t exactly. The vertex
  // colour matters only to environments that use it.
  uint32_t sample(float s, float t, float step = 0) { return dot({0, 0, 0x80FF8000, 0, s - step, t - step}, step); }

  uint32_t pixel(int x, int y, int buffer = 0) const {
    uint32_t value = 0;
    // With 2 bytes per pixel the upper half of the value stays 0.
    std::memcpy(&value, &buffers[buffer][y][x * bytes], bytes);
    return value;
  }
  // Counts from the start of the texture memory, not in chip addresses.
  void put(uint32_t offset, uint32_t value) { std::memcpy(&memory[offset], &value, 4); }
  void clear() { std::memset(buffers, 0, sizeof buffers); }

  int bytes = 4;
  uint8_t buffers[2][size][size * 4] = {};
  std::vector<uint8_t> memory = std::vector<uint8_t>(8192);
  std::vector<std::string> faults;
  // Declared last, so that the buffers, the memory and the fault list exist before the chip and
  // outlive it.
  zsim::Chip chip{*this};
};

TEST_F(ChipTest, AFanCoversEachSampleOnceWithRightAndTopEdgesInside) {
  set(0x31, {plain | add});
  // Colour 1 is added per triangle, so a pixel counts how often it was covered. A hub at 6 puts
  // inner edges right through samples, where a wrong rule covers them twice or not at all; 5.37
  // puts it between them. The corner at 7.3 splits the right edge between samples.
  for (float hub : {6.0f, 5.37f}) {
    clear();
    draw(fan, {{hub, hub, 1}, {2, 2, 1}, {10, 2, 1}, {10, 7.3f, 1}, {10, 10, 1}, {2, 10, 1}, {2, 2, 1}});
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) ASSERT_EQ(pixel(x, y), x > 2 && x <= 10 && y >= 2 && y < 10) << x << "," << y;
    }
  }
}

TEST_F(ChipTest, AStripKeepsItsWindingAndFlatTrianglesTakeTheirLastVertex) {
  // Mode 1 is the one in plain and culls nothing, and mode 2 keeps this winding. Modes 0 and 3
  // must draw neither triangle.
  for (uint32_t cull = 0; cull < 4; ++cull) {
    clear();
    set(0x31, {0x400 | cull << 2});
    // The second triangle has its vertices in the opposite order, yet must count as wound like the
    // first. Pixel (1, 1) lies in the first, which ends with colour 3, and (7, 7) in the second,
    // which ends with 4.
    draw(strip, {{0, 0, 1}, {0, 8, 2}, {8, 0, 3}, {8, 8, 4}});  // counter-clockwise on the screen
    const bool drawn = cull == 1 || cull == 2;
    EXPECT_EQ(pixel(1, 1), drawn ? 3u : 0u);
    EXPECT_EQ(pixel(7, 7), drawn ? 4u : 0u);
  }
}

TEST_F(ChipTest, BothPlacementsOfTheContinuationBitJoinARun) {
  struct Case {
    std::vector<std::pair<bool, int>> packets;
    uint64_t triangles;
  };
  // A strip of n vertices has n - 2 triangles, so 252 + 252 + 1 joined give 503. In the fifth case
  // the last packet is a strip of its own: 502 + 1, where joining everything would give 505. In
  // the last case two runs give 502 + 251 = 753.
  const Case cases[] = {
      {{{false, 252}, {true, 252}, {true, 1}}, 503},
      {{{true, 252}, {true, 252}, {false, 1}}, 503},
      {{{false, 252}, {false, 3}}, 251},
      {{{false, 3}, {true, 252}, {false, 1}}, 252},
      {{{false, 252}, {true, 252}, {false, 3}}, 503},
      {{{true, 252}, {false, 252}, {true, 252}, {false, 1}}, 753},
  };
  for (const Case& c : cases) {
    const uint64_t before = chip.triangles();
    for (auto [marked, count] : c.packets)
      chip.discard(packet(strip | marked * continuation, std::vector<Vertex>(count)));
    EXPECT_EQ(chip.triangles() - before, c.triangles);
  }

  // All vertices but the hub lie on one point, so the first packet covers nothing. The single
  // vertex that follows makes a triangle only if the chip has kept the hub and the last vertex.
  std::vector<Vertex> first(252, {0, 8});
  first[0] = {0, 0};
  draw(fan, first);
  draw(fan | continuation, {{8, 0, 7}});
  EXPECT_EQ(pixel(1, 1), 7u);
}

TEST_F(ChipTest, DepthWordsAreExactAndAFailedAlphaTestWritesNone) {
  set(0x32, {0x39});
  // Fills the second buffer, which serves as the depth buffer here.
  chip.execute(Words{0x4BCC8C00, 2048, 0x13200010, 0xAB3F8000, 0, 0x00100010});
  EXPECT_EQ(dot(1, 0.5f), 1u);
  // The depth takes the upper 24 bits of the float: 0.5 is 0x3F000000 and becomes 0x3F0000. The
  // top byte 0xAB must survive. The next drawing at the same depth is rejected.
  EXPECT_EQ(pixel(0, 0, 1), 0xAB3F0000);
  EXPECT_EQ(dot(2, 0.5f), 1u);

  set(0x31, {plain | 0x80 << 18 | 0xC << 14});  // alpha above 0x80
  // Alpha 0x80 is not above 0x80, so neither colour nor depth may be written. Had 0.1 reached the
  // depth buffer, the drawing at 0.25 would fail against it instead of passing against 0.5.
  EXPECT_EQ(dot(0x80000003, 0.1f), 1u);
  EXPECT_EQ(dot(0x81000004, 0.25f), 4u);

  use_pixels_of(2);
  set(0x32, {0x37});
  // Values are clamped to 0 to 1, scaled by 65535 and cut off: 0.5 gives 32767.5 and so 0x7FFF.
  // The 7 after the -3 also shows that the depth comparison rejects nothing here.
  for (auto [z, word] : {std::pair{1.0f, 0xFFFFu}, {0.5f, 0x7FFF}, {-3.0f, 0}, {7.0f, 0xFFFF}}) {
    dot(~0u, z);
    EXPECT_EQ(pixel(0, 0, 1), word);
  }
}

TEST_F(ChipTest, ShadingSpecularFogAndBlending) {
  set(0x31, {plain | smooth});
  draw(triangles, {{0, 0, 0x000000}, {16, 0, 0xA00000}, {0, 16, 0x0000F0}});
  // Red grows to 160 over 16 columns, so column 3 has 30 or 0x1E. Blue grows to 240 over 16 rows,
  // so row 5 has 75 or 0x4B.
  EXPECT_EQ(pixel(3, 5), 0x1E004Bu);

  set(0x30, {0x300000FF, plain | specular});  // blue fog, by vertex
  // Colour plus specular is 0xFF5000, with red cut off at its maximum. The specular alpha 0x33 is
  // a fifth, which leaves 0x33 and 0x10; the blue fog adds four fifths of 0xFF, 0xCC.
  EXPECT_EQ(dot({.x = 0, .y = 0, .colour = 0xC01000, .specular = 0x33804000}), 0x3310CCu);

  Words table(16);
  table[8] = 0x000066CC;  // entries 32 and 33, which for k = 1 lie at 3/4 and 1/128 further
  set(0x20, table);
  set(0x30, {0x11000000, plain});
  EXPECT_EQ(dot(0xFF, 0.75f), 0xCCu);
  // Halfway between the two entries: (0xCC + 0x66) / 2 = 0x99. This pixel is the background of the
  // blending below, so the order of these steps matters.
  EXPECT_EQ(dot(0xFF, 0.75f + 1 / 256.0f), 0x99u);

  set(0x30, {0, 0x4 | 4 << 10 | 5 << 7});  // alpha, one minus alpha
  // Alpha 0x55 is a third: 0xFF becomes 0x55 in red, and two thirds of the 0x99 already there
  // leave 0x66 in blue.
  EXPECT_EQ(dot(0x55FF0000), 0x550066u);
  set(0x31, {0x4 | 2 << 10 | 3 << 7});  // destination colour, one minus source colour
  // Source times destination plus destination times one minus source is the destination again,
  // whatever colour is drawn.
  EXPECT_EQ(dot(0x123456), 0x550066u);
}

TEST_F(ChipTest, DitherSpreadsAFractionByTheMatrix) {
  use_pixels_of(2);
  set(0x31, {plain | 1});
  draw(triangles, {{-1, -1}, {15, -1}, {-1, 15, 0xFF0002}});  // blue is 0.243 of a step: entries 12 to 15 round up
  for (int y = 0; y < 4; ++y) {
    // A quarter of the pixels rounds up, those in odd rows and even columns.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(x, y), 0xF800u + (y % 2 == 1 && x % 2 == 0));
  }
}

TEST_F(ChipTest, TexelsAreFoundInEveryPlacementAndFormat) {
  struct Case {
    uint32_t format, log2_width, log2_height, x, y, offset, word, colour;
  };
  // A case writes a single word into empty memory and asks for the texel there, so any wrong
  // address reads 0 and fails.
  const Case cases[] = {
      {4, 4, 5, 5, 9, 330, 0x4001, 0x840008},       // narrow
      {5, 7, 3, 64, 0, 1024, 0x0123, 0x112233},     // folded
      {3, 6, 3, 32, 0, 2048, 0x123456, 0x123456},   // doubled
      {3, 6, 5, 37, 25, 7316, 0x654321, 0x654321},  // normal
      {3, 1, 0, 1, 0, 132, 0xABCDEF, 0xABCDEF},     // small, in the third slot
      {2, 9, 4, 200, 3, 5196, 1, 0x0000FF},         // through the palette, folded
      {7, 9, 4, 200, 3, 5196, 1, 0x0011FF},         // the same entry as 4444
      {0, 10, 4, 300, 13, 4536, 0xF800, 0xFF0000},  // a block, folded
  };
  // Entry 1 of the palette becomes 0x001F, which reads as 0x0000FF in 565 and as 0x0011FF in 4444.
  // It must reach the chip before the loop, which wipes the memory it came from.
  chip.execute(Words{0x4BCC0C40, memory_offset + 512, 0x10100100, 1, 0x00010001, 0x001F});
  set(0x18, {memory_offset + 512, 0, 0, 0x80000000});
  set(0x31, {plain | replace_all});
  for (const Case& c : cases) {
    std::ranges::fill(memory, 0);
    put(c.offset, c.word);
    use_texture(c.format << 16 | c.log2_height << 8 | c.log2_width, 4);
    // Half a texel is added to aim at the middle of the texel, away from rounding at its borders.
    EXPECT_EQ(sample((c.x + 0.5f) / (1 << c.log2_width), (c.y + 0.5f) / (1 << c.log2_height)), c.colour) << c.offset;
  }
}

TEST_F(ChipTest, BlocksHaveFourColoursOrThreeAndBlack) {
  set(0x31, {plain | replace_all});
  use_texture(0x0202, 4);
  // The byte 0xE4 holds the indices 0, 1, 2 and 3 from its low bits up. It belongs to the second
  // row of the block, which t = 0.3 hits, since 0.3 * 4 = 1.2.
  put(4, 0xE4 << 8);
  // The order of the end colours chooses the kind of block. With the greater one first, two
  // colours lie between them: (2 * 255 + 8) / 3 = 173 and (255 + 2 * 8) / 3 = 90. Otherwise there
  // is one, (8 + 255) / 2 = 131, and black.
  for (auto [ends, colours] : {std::pair{0x0001001Fu, Words{255, 8, 173, 90}}, {0x001F0001u, Words{8, 255, 131, 0}}}) {
    put(0, ends);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(sample((x + 0.5f) / 4, 0.3f), colours[x]);
  }
}

TEST_F(ChipTest, FiltersWrapsLevelsAndEnvironments) {
  // 8 x 8 at 32 bits. Level 0 is black but for its first column; the small levels are 0x20, 0x40 and 0x60.
  chip.execute(Words{0x4BCC0C40, memory_offset, 0x13200008, 0, 0x00080001, 200, 200, 200, 200, 200, 200, 200, 200});
  for (uint32_t i = 0; i < 64; i += 4) put(256 + i, 0x20), put(384 + i, 0x40), put(448 + i, 0x60);
  set(0x31, {plain | replace_all});

  struct Case {
    uint32_t control;
    float s, texels_per_pixel;
    uint32_t colour;
  };
  constexpr uint32_t clamp = 0x4000, one_level_finer = 0x1F0 << 3;
  // At s = 0 the linear filter mixes the last column, 0, with the first, 200, into 100; clamping
  // leaves 200. Otherwise the level follows the logarithm of texels per pixel: 2 gives level 1, 4
  // level 2, and 64 stops at the last. The root of 8 lies halfway between levels 1 and 2, which
  // mixes 0x20 and 0x40 into 0x30.
  const Case cases[] = {
      {5, 0, 1, 100},
      {5 | clamp, 0, 1, 200},
      {4, -0.9f, 8, 200},
      {4 | clamp, 1.1f, 1, 0},
      {0, 0.5f, 2, 0x20},
      {1, 0.5f, 4, 0x40},
      {3, 0.5f, 64, 0x60},
      {3, 0.5f, std::sqrt(8.001f), 0x30},
      {one_level_finer, 0.5f, 4, 0x20},
  };
  for (const Case& c : cases) {
    use_texture(0x30303, c.control);
    EXPECT_EQ(sample(c.s, 0.5f, c.texels_per_pixel / 8), c.colour) << c.control;
  }

  // The source alpha shows as a factor.
  put(0, 0x3300FFFF);
  use_texture(0x30303, 4);
  // Texel 0x00FFFF with alpha 0x33 meets colour 0xFF8000 with alpha 0x80, and the resulting alpha
  // scales the result. Code 2 mixes by the texel's alpha of a fifth into 0xCC9933, which half of
  // the vertex alpha turns into 0x664D1A.
  for (auto [code, colour] : {std::pair{0u, 0x008080u}, {1, 0x331A00}, {2, 0x664D1A}, {3, 0x000D00}, {6, 0x003333}}) {
    set(0x31, {0x4 | 4 << 10 | code << 26});
    EXPECT_EQ(sample(0.01f, 0.01f), colour) << code;
  }
}

TEST_F(ChipTest, TextureCoordinatesFollowThePerspective) {
  for (uint32_t x = 0; x < 4; ++x) put(4 * x, x);
  set(0x31, {plain | replace_all});
  use_texture(0x30002, 4);
  draw(triangles, {{0, 0}, {.x = 16, .y = 0, .s = 1, .rhw = 0.25f}, {0, 64}});
  // At x = 10, s is (10/16 * 0.25) / (1 - 10/16 * 0.75) = 0.294, which is texel 1 of 4. Without
  // the division it would be 0.625 and texel 2.
  for (auto [x, texel] : {std::pair{9, 0u}, {10, 1}, {13, 2}, {15, 3}}) EXPECT_EQ(pixel(x, 1), texel);
}

TEST_F(ChipTest, WildVerticesAndAnEmptyScissorAreNoFault) {
  set(0x30, {0x17000000, plain | smooth | replace_all, 0x3F});
  use_texture(0x30303, 3);
  for (float wild : {3e38f, -3e38f, 1e-40f, 0.0f, INFINITY, -INFINITY, NAN}) {
    const bool finite = std::isfinite(wild);
    for (float Vertex::*field : {&Vertex::x, &Vertex::y, &Vertex::z, &Vertex::rhw, &Vertex::s}) {
      // Made anew per field and not per corner, so the wild value stands in one, then two, then
      // three corners.
      std::vector<Vertex> corners{{0, 0, 0}, {5, 0}, {0, 5}};
      for (Vertex& corner : corners) {
        corner.*field = wild;
        draw(triangles, corners);
        // The chip has no use for a position that is not a number, and draws nothing of the packet.
        EXPECT_EQ(std::exchange(faults, {}).size(), finite || field == &Vertex::s ? 0u : 1u) << wild;
      }
    }
  }
  clear();
  set(0x35, {5, 0x000F0004});
  draw(triangles, {{-1, -1, 1, 1}, {40, -1, 1, 1}, {-1, 40, 1, 1}});
  for (int x = 0; x < size; ++x) EXPECT_EQ(pixel(x, 1, 1), 0u);
}

TEST_F(ChipTest, BrokenRulesAreFaults) {
  // Every entry breaks one rule and must be reported once, with the chip ready for the next entry.
  const Words cases[] = {
      {0x12345678},                                                         // no command
      {0x96010040, 0},                                                      // no register
      {0x96020031, plain},                                                  // cut short
      {0x80FD003B},                                                         // 253 vertices
      {0x8601003B, 0, 0, 0},                                                // strip and fan at once
      {0x80010039, 0, 0, 0, 0},                                             // rhw without z
      {0x4BCC8C00, 2048, 0x13200010, 0, 1, 0x00010010},                     // fill past the edge
      {0x4BCC8C00, 2048, 0x13200040, 0, 0, 0x00010001},                     // fill with another pitch
      {0x4BCC0C40, memory_offset + 8188, 0x10200002, 0, 0x00010002, 0, 0},  // blit past the end
  };
  for (const Words& words : cases) {
    chip.execute(words);
    EXPECT_EQ(std::exchange(faults, {}).size(), 1u) << std::hex << words[0];
  }

  // Empties the list as well, so that the counts do not add up and the destructor finds nothing
  // left.
  const auto faults_of_drawing = [this] {
    draw(triangles, {{0, 0}, {20, 0}, {0, 20}});
    return std::exchange(faults, {}).size();
  };
  // A level of 64 x 32 texels at 4 bytes takes the whole 8192 bytes. Control 4 keeps to level 0;
  // control 0 also brings in the smaller levels, for which there is no room, and that is a fault.
  use_texture(0x30506, 4);  // level 0 just fits
  EXPECT_EQ(faults_of_drawing(), 0u);
  use_texture(0x30506, 0);
  EXPECT_EQ(faults_of_drawing(), 1u);
  set(0x1C, {0});
  set(0x36, {0x000F0010});
  // With the texture turned off, the broken rule is the scissor, which now ends at column 16 of a
  // buffer whose last column is 15.
  EXPECT_EQ(faults_of_drawing(), 1u);
}

}  // namespace
