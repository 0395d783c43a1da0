// What reaches the chip, word for word.
#include <algorithm>
#include <bit>
#include <limits>

#include "support/geometry.h"

namespace {

using Words = std::vector<uint32_t>;

// A packet mixes raw words with floats. An unsigned value is taken as it is and a double as the
// bits of its float, so 1.0 becomes 0x3F800000. A plain int would suit both constructors equally
// and not compile, hence 1.0 * i in the packets below.
struct Word {
  Word(uint32_t value) : bits(value) {}
  Word(double value) : bits(std::bit_cast<uint32_t>(float(value))) {}
  uint32_t bits;
};

// The chip samples at whole coordinates, and counts rows from the top.
double x_of(double x) { return x - 0.5; }
double y_of(double y) { return 64 - y - 0.5 - 0x1p-11; }
constexpr double z_of_0 = 65535 / 131072.0;

class VertexPackets : public Scene {
 protected:
  // At the start of a tile, and with the arithmetic that divides exactly.
  void start_aligned(ZsimProcessor processor = ZSIM_CPU_X87) { start({.processor = processor, .x = 0, .y = 0}); }

  // The first drawing brings the registers up to date.
  static Words words_of(const std::function<void()>& drawing) {
    drawing();
    // This flush keeps the first drawing's words out of the record, and the one after the second
    // drawing gets all of its words in. As the drawing runs twice, it has to give the same words
    // both times.
    glFlush();
    zsim::record_commands(true);
    drawing();
    glFlush();
    zsim::record_commands(false);
    return zsim::take_commands();
  }

  static testing::AssertionResult holds(const Words& words, const std::vector<Word>& packet) {
    // The packet must stand in one piece somewhere among the words; what comes before or after
    // does not count. An empty packet would be reported as not found.
    if (!std::ranges::search(words, packet, {}, {}, &Word::bits).empty()) return testing::AssertionSuccess();
    testing::Message listing;
    for (uint32_t word : words) listing << std::hex << word << ' ';
    return testing::AssertionFailure() << "the chip was given " << listing;
  }
};

TEST_F(VertexPackets, ATriangleInEachLayout) {
  for (ZsimProcessor processor : {ZSIM_CPU_X87, ZSIM_CPU_3DNOW}) {
    start_aligned(processor);
    auto triangle = [](float q) {
      return words_of([q] {
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < 3; ++i) {
          glColor4ub(0x10, 0x20, 0x30 + i, 0x40);
          q == 1 ? glTexCoord2f(i, 0.25) : glTexCoord4f(i, 0.25, 0, q);
          glVertex2f(8 + 16 * i, i == 1 ? 40 : 8);
        }
        glEnd();
      });
    };
    auto packet = [](uint32_t header, double rhw, const std::function<std::vector<Word>(int)>& tail) {
      std::vector<Word> words = {header};
      for (int i = 0; i < 3; ++i) {
        // The colour goes as alpha, red, green, blue: the bytes 10, 20, 30 + i and 40 become
        // 0x40102030 + i.
        words.insert(words.end(), {x_of(8 + 16 * i), y_of(i == 1 ? 40 : 8), z_of_0, rhw, 0x40102030u + i});
        for (Word word : tail(i)) words.push_back(word);
      }
      return words;
    };
    using Tail = std::vector<Word>;

    EXPECT_TRUE(holds(triangle(1), packet(0x80030038, 1, [](int) { return Tail{}; })));
    use_quartered_texture();
    EXPECT_TRUE(holds(triangle(1), packet(0x80030008, 1, [](int i) { return Tail{1.0 * i, 0.25}; })));
    // With q at 2 the vertex carries 2 as its rhw and its coordinates divided by it, so 0.25
    // becomes 0.125, and a specular word stands before them. With q at 0 nothing can be divided:
    // the coordinates go out as given, with an rhw of 1.
    EXPECT_TRUE(holds(triangle(2), packet(0x80030000, 2, [](int i) { return Tail{0xFF000000u, i / 2.0, 0.125}; })));
    EXPECT_TRUE(holds(triangle(0), packet(0x80030000, 1, [](int i) { return Tail{0xFF000000u, 1.0 * i, 0.25}; })));

    glEnable(GL_FOG);
    glFogf(GL_FOG_DENSITY, 0.5);
    glFogi(GL_FOG_COORDINATE_SOURCE_EXT, GL_FOG_COORDINATE_EXT);
    GL_EXTENSION(glFogCoordfEXT)(2);
    // The fog mode is still the default, GL_EXP, so the factor is exp(-0.5 * 2), or 0.368. Times
    // 255 it rounds to 94, which goes in the top byte.
    constexpr uint32_t fog = 94u << 24;  // 255 / e
    EXPECT_TRUE(holds(triangle(1), packet(0x80030000, 1, [](int i) { return Tail{fog, 1.0 * i, 0.25}; })));
    glDisable(GL_TEXTURE_2D);
    EXPECT_TRUE(holds(triangle(1), packet(0x80030030, 1, [](int) { return Tail{fog}; })));
  }
}

TEST_F(VertexPackets, APointAndEachKindOfLine) {
  start_aligned();
  auto fan = [](std::array<std::array<double, 2>, 4> corners, uint32_t first, uint32_t last) {
    std::vector<Word> words = {0x84040038u};
    for (int i = 0; i < 4; ++i)
      words.insert(words.end(), {corners[i][0], corners[i][1], z_of_0, 1.0, i < 2 ? first : last});
    return words;
  };
  const double x = x_of(8), y = y_of(16), end = x_of(40);
  constexpr uint32_t from = 0xFFFF0000, to = 0xFF0000FF;
  auto line = [] { draw(GL_LINES, {{8, 16, red}, {40, 16, blue}}); };

  // Columns 7 and 8, rows 15 and 16, with the edges midway between the chip's sample points.
  glPointSize(2);
  // The added 0x1p-11 cancels the one that y_of takes off. This gives 6.5 and 8.5 across, 46.5 and
  // 48.5 down, which encloses columns 7 and 8 and, counted from the top, rows 47 and 48.
  const double left = x_of(7), right = x_of(9), low = y_of(17) + 0x1p-11, high = y_of(15) + 0x1p-11;
  EXPECT_TRUE(holds(words_of([] {
                      draw(GL_POINTS, {{8, 16, red}});
                    }),
                    fan({{{right, high}, {right, low}, {left, low}, {left, high}}}, from, from)));
  glLineWidth(2);
  EXPECT_TRUE(holds(words_of(line), fan({{{x, y + 1}, {x, y - 1}, {end, y - 1}, {end, y + 1}}}, from, to)));
  glEnable(GL_LINE_SMOOTH);
  // Three rows of two vertices, each with x, y and colour alone. The outer rows lie 2 away and
  // repeat the colours with alpha 0, so opacity has fallen to half at the line's nominal edge, 1
  // away.
  EXPECT_TRUE(holds(words_of(line), {0x8206003Bu, x, y + 2, 0xFF0000u, end, y + 2, 0xFFu, x, y, from, end, y, to, x,
                                     y - 2, 0xFF0000u, end, y - 2, 0xFFu}));
}

TEST_F(VertexPackets, ALongRunIsMarkedAfterItsFirstPacketOrWhenProjectiveBeforeItsLast) {
  start_aligned();
  use_quartered_texture();
  const GLfloat vertex[] = {8, 8, 8, 8};
  const std::vector<GLuint> indices(300, 0);
  glVertexPointer(2, GL_FLOAT, 0, vertex);
  glEnableClientState(GL_VERTEX_ARRAY);
  GL_EXTENSION(glLockArraysEXT)(0, 1);
  auto headers = [&](int count) {
    Words words = words_of([&] { glDrawElements(GL_TRIANGLE_STRIP, count, GL_UNSIGNED_INT, indices.data()); });
    // A header is told by its top four bits, 8. This works because the vertex's coordinates are
    // positive floats, whose top bit is clear; a negative one near zero could pass for a header.
    std::erase_if(words, [](uint32_t word) { return word >> 28 != 8; });
    return words;
  };
  EXPECT_EQ(headers(252), (Words{0x82FC0008}));
  // The 300 vertices go as 252 and 48, in hex FC and 30, with none repeated. The mark turns 0x82
  // into 0x83: here on the second packet and, with a q of 2 below, on the first.
  EXPECT_EQ(headers(300), (Words{0x82FC0008, 0x83300008}));
  glTexCoord4f(0, 0, 0, 2);
  EXPECT_EQ(headers(300), (Words{0x83FC0000, 0x82300000}));
}

// The same layout on both sides of the seam: texture coordinates, and a specular word for the fog.
TEST_F(VertexPackets, RunsOfTwoKindsStayApart) {
  start({.double_buffered = true});
  use_quartered_texture();
  glTexCoord2f(0.25f, 0.25f);  // red, also when divided by q
  glEnable(GL_FOG);
  glFogi(GL_FOG_MODE, GL_LINEAR);  // and never any fog at this distance
  const auto band = [](int vertices, float bottom) {
    glBegin(GL_TRIANGLE_STRIP);
    // Vertices alternate between the lower and upper edge while x runs from 8 to 56: of 252, the
    // last has i / 2 = 125, divided by 125. With fewer than 4 vertices the divisor would be 0 or
    // negative.
    for (int i = 0; i < vertices; ++i) glVertex2f(8 + 48.0f * (i / 2) / (vertices / 2 - 1), bottom + 8 * (i % 2));
    glEnd();
  };
  glNewList(1, GL_COMPILE);
  band(300, 40);
  glEndList();
  const auto texture_matrix = [](bool projective) {
    // Stored by columns, so 0.01 makes q equal to 1 + 0.01 * s, here 1.0025: enough to need a
    // division, too little to leave the red texel.
    const GLfloat general[] = {1, 0, 0, 0.01f, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glMatrixMode(GL_TEXTURE);
    projective ? glLoadMatrixf(general) : glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
  };

  // One full packet, then a run that marks its first one.
  for (bool projective_first : {false, true}) {
    clear_to(black);
    texture_matrix(projective_first);
    // 252 vertices fill one packet exactly. If the next run were taken as its continuation,
    // triangles would join the two bands and red would show in the gap.
    band(252, 4);
    texture_matrix(true);
    glCallList(1);
    EXPECT_TRUE(shows(picture(), [](int x, int y) {
      return x >= 8 && x < 56 && y % 36 >= 4 && y % 36 < 12 ? red : black;
    })) << projective_first;
  }
}

// Each value goes where it could make a vertex's position or 1 / w other than a finite number.
TEST_F(VertexPackets, NoWildValueMakesAVertexThatIsNotANumber) {
  static float wild;
  const std::function<void()> uses[] = {
      [] { glEnable(GL_POLYGON_OFFSET_FILL), glPolygonOffset(wild, 0); },
      [] { glEnable(GL_POLYGON_OFFSET_FILL), glPolygonOffset(0, wild); },
      [] { glTexCoord4f(0, 0, 0, wild); },
      [] {
        // The linear term makes the point's size depend on its distance, so that the wild minimum
        // enters the arithmetic.
        const GLfloat attenuation[] = {1, 1, 0};
        GL_EXTENSION(glPointParameterfvEXT)(GL_DISTANCE_ATTENUATION_EXT, attenuation);
        GL_EXTENSION(glPointParameterfEXT)(GL_POINT_SIZE_MIN_EXT, wild);
      },
  };
  for (ZsimProcessor processor : all_processors) {
    start_aligned(processor);
    use_quartered_texture();
    glMatrixMode(GL_TEXTURE);
    glTranslatef(0, 0, 1);  // so that q is not known to be 1
    glMatrixMode(GL_MODELVIEW);
    for (float value : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -3e38f}) {
      wild = value;
      for (const auto& use : uses) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        use();
        draw(GL_TRIANGLES, {{8, 8}, {40, 8}, {8, 40}});
        draw(GL_POINTS, {{50, 50}});
        glPopAttrib();
        chip_triangles();  // lets the chip run
        EXPECT_EQ(zsim::take_faults(), std::vector<std::string>{}) << processor << ", " << value;
      }
    }

    // A coordinate within a w so large that, scaled to the window before it is divided, it would overflow.
    const GLfloat huge[] = {3e37f, 0, 0, 0, 0, 3e37f, 0, 0, 0, 0, 3e37f, 0, 0, 0, 0, 3e37f};
    glMatrixMode(GL_PROJECTION);
    // All coordinates and w grow alike, so the point lands where it did before. But 3e37 times 32,
    // half the window, is 9.6e38, past a float's largest value of 3.4e38.
    glMultMatrixf(huge);
    const uint64_t before = chip_triangles();
    draw(GL_POINTS, {{50, 50}});
    // A point is two triangles; a count of 0 would mean that it had been dropped.
    EXPECT_EQ(chip_triangles() - before, 2u) << processor;
    EXPECT_EQ(zsim::take_faults(), std::vector<std::string>{}) << processor;
  }
}

// Vertices that show nothing of their own go, whatever their depth and texture coordinates do along the line.
TEST_F(VertexPackets, ALineStripIsThinnedAndMerged) {
  start_aligned();
  use_quartered_texture();
  const struct {
    const char* name;
    void (*vertex)(int i);
    // What must be left of the 49 segments. A straight strip becomes one, and a bend at vertex 20
    // makes two. A texture coordinate that jumps between vertices 19 and 20 makes three: before,
    // across and after the jump. Where each vertex has its own colour, all 49 stay.
    uint64_t segments;
  } strips[] = {
      {"straight", [](int i) { glVertex2f(4.0f + i, 4.0f + i / 2.0f); }, 1},
      {"nearly straight", [](int i) { glVertex2f(4.0f + i, 4.0f + i / 2.0f + (i % 4 == 2) * 0.1f); }, 1},
      {"in colours", [](int i) { glColor3ub(i, 0, 0), glVertex2f(4.0f + i, 4); }, 49},
      {"bent", [](int i) { glVertex2f(4.0f + i, 4.0f + std::abs(i - 20)); }, 2},
      {"huddled", [](int i) { glVertex2f(4 + i % 2 * 0.4f, 4 + i % 3 * 0.2f); }, 1},
      {"huddled in colours", [](int i) { glColor3ub(i, 0, 0), glVertex2f(4 + i % 2 * 0.4f, 4 + i % 3 * 0.2f); }, 49},
      {"huddled before another colour",
       [](int i) { glColor3ub(255, i < 49 ? 255 : 0, 255), glVertex2f(i < 49 ? 4 + i % 2 * 0.4f : 40, 4); }, 2},
      {"sloping in depth", [](int i) { glVertex3f(4.0f + i, 4, -0.9f + i * 0.036f); }, 1},
      {"bent in depth", [](int i) { glVertex3f(4.0f + i, 4, std::abs(i - 20) * 0.03f); }, 2},
      {"along the texture", [](int i) { glTexCoord2f(i / 49.0f, 0.5f), glVertex2f(4.0f + i, 4); }, 1},
      {"along a projected texture", [](int i) { glTexCoord4f(i / 49.0f, 0.5f, 0, 2), glVertex2f(4.0f + i, 4); }, 1},
      {"across the texture", [](int i) { glTexCoord2f(i < 20 ? 0 : 0.5f, 0.5f), glVertex2f(4.0f + i, 4); }, 3},
  };
  for (const auto& strip : strips) {
    // Some strips leave a colour or texture coordinate behind, so both are set anew for each.
    glColor3ub(255, 255, 255);
    glTexCoord2f(0, 0);
    const uint64_t before = chip_triangles();
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < 50; ++i) strip.vertex(i);
    glEnd();
    EXPECT_EQ((chip_triangles() - before) / 2, strip.segments) << strip.name;
  }
}

}  // namespace
