// Display lists: what is recorded, how lists are called and named, and how their primitives are batched.
#include <array>
#include <atomic>
#include <thread>

#include "support/queries.h"
#include "support/scene.h"

namespace {

class Lists : public Scene {
 protected:
  void SetUp() override { start(); }

  // With GL_COMPILE the commands are only recorded. Errors are left for the caller to read.
  template <class Commands>
  static void compile(GLuint name, Commands commands, GLenum mode = GL_COMPILE) {
    glNewList(name, mode);
    commands();
    glEndList();
  }

  // The values that the commands pass through in feedback mode.
  template <class Commands>
  static Numbers marks_of(Commands commands) {
    // Each glPassThrough gives a token and its value, so removing the tokens leaves the values.
    // This holds while the commands draw nothing and pass no value equal to the token.
    Numbers marks = feedback_of(GL_2D, commands);
    std::erase(marks, GL_PASS_THROUGH_TOKEN);
    return marks;
  }

  // A strip of single pixels' height that fills the bottom row.
  static void long_strip(int vertices) {
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i < vertices; ++i) {
      glColor3ub(255, 0, 0);
      // Vertices come in pairs at y 0 and 1, and x goes from 0 to 64: four vertices have x 0, 0,
      // 64, 64. The count must be even and at least four, or the division has a zero divisor or
      // the strip misses the right edge.
      glVertex2f(64.0f * (i / 2) / (vertices / 2 - 1), i % 2);
    }
    glEnd();
  }

  template <class Commands>
  static uint64_t words_of(Commands commands) {
    // Sends what is still waiting, so that it is not counted as words of these commands. The flush
    // after them brings their own words into the count.
    glFlush();
    const uint64_t before = zsim_counters().words;
    commands();
    glFlush();
    return zsim_counters().words - before;
  }
};

TEST_F(Lists, ClientDataIsCopiedUnderTheModesOfTheRecording) {
  // With a row length of 3 and alignment 4 a row takes 12 bytes: a skipped pixel, two used ones
  // and three bytes of padding. The nines are never meant to show; the image is red, green, then
  // blue, yellow.
  std::vector<GLubyte> image = {9, 9, 9, 255, 0, 0, 0, 255, 0, 9, 9, 9, 9, 9, 9, 0, 0, 255, 255, 255, 0, 9, 9, 9};
  // A stipple row starts every 4 bytes, but skipping one bit makes its 32 bits reach into a fifth
  // byte. The last row therefore needs the extra bytes.
  std::vector<GLubyte> bits(32 * 4 + 4, 0xAA);
  // The stride of 4 passes over the -1 after each point.
  std::vector<GLfloat> points = {0, 40, 0, -1, 20, 60, 0, -1};
  const auto commands = [&] {
    glRasterPos2i(1, 1);
    glDrawPixels(2, 2, GL_RGB, GL_UNSIGNED_BYTE, image.data());
    glBitmap(3, 2, -8, 0, 4, 0, bits.data());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGB, GL_UNSIGNED_BYTE, image.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glPolygonStipple(bits.data());
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_POLYGON_STIPPLE);
    // This coordinate picks the last texel, the yellow one, so the box shows yellow only if the
    // rows were unpacked correctly.
    glTexCoord2f(0.75, 0.75);
    glRecti(20, 20, 30, 30);
    glPopAttrib();
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 4, 2, points.data());
    glEnable(GL_MAP1_VERTEX_3);
    glEvalMesh1(GL_LINE, 0, 1);
  };
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 3);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 1);
  compile(1, commands);
  // Recording alone must draw nothing.
  EXPECT_TRUE(shows_only(picture(), black));
  commands();
  const Picture direct = picture();
  // The pixel image holds a single yellow pixel, so more than one means that the textured box was
  // drawn too.
  EXPECT_TRUE(direct.count(yellow) > 1 && direct.count(white) > 20);

  // The client memory is cleared and the commands run again, which leaves an empty texture,
  // stipple and curve behind. The list can only match the first picture from copies of its own.
  std::ranges::fill(image, 0);
  std::ranges::fill(bits, 0);
  std::ranges::fill(points, 0);
  commands();
  // Set after the recording: the list must neither apply this to the data it copied nor change it
  // for the caller.
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 1);
  clear_to(black);
  glCallList(1);
  EXPECT_TRUE(same_picture(picture(), direct));
  EXPECT_EQ(get_integers(GL_UNPACK_SKIP_ROWS), Numbers{1});
}

TEST_F(Lists, ArgumentErrorsComeAtEachRun) {
  // Static, so that the lambdas can use it without a capture and remain plain function pointers.
  static const GLfloat values[64] = {};
  // Each command stands beside the error it must raise when the list runs.
  const std::pair<GLenum, void (*)()> cases[] = {
      {GL_INVALID_VALUE, [] { glCallList(0); }},
      {GL_INVALID_ENUM, [] { glCallLists(0, GL_CLEAR, values); }},
      {GL_INVALID_ENUM, [] { glBegin(GL_POLYGON + 1); }},
      {GL_INVALID_ENUM, [] { glLightf(GL_LIGHT0, GL_AMBIENT, 1); }},
      {GL_INVALID_ENUM, [] { glFogf(GL_FOG_COLOR, 1); }},
      {GL_INVALID_ENUM, [] { glTexImage1D(GL_TEXTURE_1D, 0, 3, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, values); }},
      {GL_INVALID_VALUE,
       [] {
         // Three entries are not a power of two.
         GL_EXTENSION(glColorTableEXT)
         (GL_TEXTURE_2D, GL_RGB, 3, GL_RGB, GL_FLOAT, values);
       }},
      {GL_INVALID_ENUM,
       [] {
         GL_EXTENSION(glColorTableEXT)
         (GL_TEXTURE_2D, GL_RGB, 4, GL_COLOR_INDEX, GL_FLOAT, values);
       }},
      {GL_INVALID_VALUE,
       [] {
         // The start lies before the first entry of the table.
         GL_EXTENSION(glColorSubTableEXT)
         (GL_TEXTURE_2D, -1, 1, GL_RGB, GL_FLOAT, values);
       }},
      {GL_INVALID_ENUM,
       [] {
         GL_EXTENSION(glColorSubTableEXT)
         (GL_TEXTURE_2D, 0, 1, GL_RGB, GL_BITMAP, values);
       }},
      {GL_INVALID_VALUE, [] { glMaterialf(GL_FRONT, GL_SHININESS, 200); }},
      {GL_INVALID_VALUE, [] { glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 1 << 30, values); }},
      {GL_INVALID_VALUE, [] { glPrioritizeTextures(-1, nullptr, values); }},
      {GL_INVALID_VALUE, [] { glPrioritizeTextures(1 << 29, std::array{1u}.data(), values); }},
      {GL_INVALID_VALUE, [] { glMap2f(GL_MAP2_INDEX, 0, 1, 1, 2, 0, 1, 1, INT_MAX, values); }},
      {GL_INVALID_VALUE, [] { glBitmap(-1, 0, 0, 0, 0, 0, nullptr); }},
      {GL_INVALID_OPERATION, [] { glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE_3_3_2_EXT, values); }},
      {GL_INVALID_OPERATION,
       [] {
         GL_EXTENSION(glCompressedTexImage1DARB)
         (GL_TEXTURE_1D, 0, 0, 4, 0, 8, values);
       }},
      {GL_INVALID_OPERATION,
       [] {
         // A block of 4 by 4 texels takes 8 bytes in this format, so the stated size cannot be
         // right. The array holds 256 bytes, so copying the stated size while recording would read
         // past its end.
         GL_EXTENSION(glCompressedTexSubImage2DARB)
         (GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_COMPRESSED_RGB_QVTC_DXT1_EXT, 1 << 30, values);
       }},
      {GL_TABLE_TOO_LARGE_EXT,
       [] {
         // The width is a power of two, so it is refused for its size and not for its form.
         GL_EXTENSION(glColorTableEXT)
         (GL_TEXTURE_2D, GL_RGBA, 16384, GL_RGBA, GL_FLOAT, values);
       }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(&row - cases);
    compile(1, row.second);
    // Recording a wrong argument is no error in itself.
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    // Two runs, because the error belongs to each run and not only to the first.
    for (int run = 0; run < 2; ++run) {
      glCallList(1);
      EXPECT_EQ(glGetError(), row.first);
    }
  }
  // What is too large to store cannot wait for a run.
  compile(1, [] { glDrawPixels(1 << 16, 1 << 16, GL_RGBA, GL_FLOAT, values); });
  // The image would take 65536 * 65536 pixels of 16 bytes, 2 to the power 36 bytes.
  EXPECT_EQ(glGetError(), GLenum{GL_OUT_OF_MEMORY});
}

// A texture image may be given as intensities, from a list as well as directly; a sub-image may not, either way.
TEST_F(Lists, ATextureImageOfIntensitiesIsTakenAsItIsDirectly) {
  static const GLubyte intensities[] = {0x10, 0x80, 0xC0, 0xFF};
  const auto read_back = [] {
    std::array<GLubyte, 16> texels{};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
  };
  const auto define = [] {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_INTENSITY8, 2, 2, 0, GL_INTENSITY, GL_UNSIGNED_BYTE, intensities);
  };
  const auto replace = [] { glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_INTENSITY, GL_UNSIGNED_BYTE, "a"); };
  // The rows are two bytes long and follow each other without padding, which the default alignment
  // of 4 would assume.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  define();
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  const std::array<GLubyte, 16> direct = read_back();
  // Index 4 is the red of the second texel. An intensity fills every component, so it reads 0x80
  // there.
  EXPECT_EQ(direct[4], 0x80);
  replace();
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});

  compile(1, define);
  compile(2, replace);
  // Other texels replace the image first, so the comparison below fails unless the list really
  // defines it again.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_INTENSITY8, 2, 2, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, "abcd");
  glCallList(1);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(read_back(), direct);
  glCallList(2);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
  // The refused sub-image must have left the texture alone.
  EXPECT_EQ(read_back(), direct);
}

// Inside glBegin, where only this mode compiles, some commands are refused and others taken.
TEST_F(Lists, CompilingAndExecutingRecordsWhatCompilingAloneWould) {
  static const GLfloat positions[] = {10, 10, 20, 20, 30, 30};
  static const GLubyte indices[] = {0, 1, 2}, entries[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  glVertexPointer(2, GL_FLOAT, 0, positions);
  glEnableClientState(GL_VERTEX_ARRAY);
  const std::pair<const char*, void (*)()> cases[] = {
      {"glDrawArrays", [] { glDrawArrays(GL_POINTS, 0, 3); }},
      {"glDrawElements", [] { glDrawElements(GL_LINES, 2, GL_UNSIGNED_BYTE, indices); }},
      {"glColorTableEXT",
       [] {
         GL_EXTENSION(glColorTableEXT)
         (GL_TEXTURE_2D, GL_RGBA, 4, GL_RGBA, GL_UNSIGNED_BYTE, entries);
       }},
      {"glColorSubTableEXT",
       [] {
         GL_EXTENSION(glColorSubTableEXT)
         (GL_TEXTURE_2D, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, entries);
       }},
  };
  // What feedback, the error and the texture's colour table show of a run.
  const auto outcome = [](const auto& run) {
    // Eight entries of four bytes. Each run starts from this zeroed table, so the outcomes do not
    // depend on the order in which they are taken.
    const std::vector<GLubyte> zeros(32);
    GL_EXTENSION(glColorTableEXT)(GL_TEXTURE_2D, GL_RGBA, 8, GL_RGBA, GL_UNSIGNED_BYTE, zeros.data());
    Numbers seen = feedback_of(GL_2D, run);
    seen.push_back(glGetError());
    // Bytes that the query does not write stay 77. A table cut to four entries fills only 16 of
    // the 32, so its size shows as well as its contents.
    std::vector<GLubyte> table(32, 77);
    GL_EXTENSION(glGetColorTableEXT)(GL_TEXTURE_2D, GL_RGBA, GL_UNSIGNED_BYTE, table.data());
    seen.insert(seen.end(), table.begin(), table.end());
    return seen;
  };
  for (const auto& [name, command] : cases) {
    SCOPED_TRACE(name);
    const auto commands = [command] {
      // The two marks enclose the primitive, so feedback also shows whether the commands before
      // and after it were run.
      glPassThrough(1);
      glBegin(GL_POINTS);
      command();
      glVertex2f(40, 40);
      glEnd();
      glPassThrough(2);
    };
    compile(1, commands);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    // Records list 2 while it is compared with the direct commands, so this has to come before the
    // line that calls list 2.
    EXPECT_EQ(outcome([&] { compile(2, commands, GL_COMPILE_AND_EXECUTE); }), outcome(commands));
    // List 1 was recorded by compiling alone. Equal outcomes mean that executing along the way
    // changed nothing in what was stored.
    EXPECT_EQ(outcome([] { glCallList(2); }), outcome([] { glCallList(1); }));
    EXPECT_EQ(outcome([] { glCallList(1); }), outcome(commands));
  }
}

// Inside the application's primitive a list's drawing command is refused as the command itself would be, and the
// primitive goes on with the rest of the list, however the list was made and called, and whether or not an earlier run
// captured it.
TEST_F(Lists, ADrawingCommandOfAListIsRefusedInsideThePrimitiveOfTheCaller) {
  static const GLfloat positions[] = {10, 10, 50, 10, 50, 50, 10, 50};
  static const GLuint indices[] = {0, 1, 2, 3};
  glVertexPointer(2, GL_FLOAT, 0, positions);
  glEnableClientState(GL_VERTEX_ARRAY);
  // The arrays are read during the recording, so the list holds the four corners itself.
  compile(1, [] { glDrawArrays(GL_QUADS, 0, 4); });
  compile(2, [] { glDrawElements(GL_QUADS, 4, GL_UNSIGNED_INT, indices); });
  compile(3, [] { glCallList(1), glVertex2f(30, 60), glCallList(2); });
  compile(
      4, [] { glDrawArrays(GL_TRIANGLE_FAN, 0, 4), glVertex2f(30, 60); }, GL_COMPILE_AND_EXECUTE);
  compile(5, [] { glRectf(10, 10, 50, 50); });
  for (GLuint list : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(list);
    // The first segment of a strip has the reset token, and each later one the plain line token
    // and both of its ends.
    Numbers expected = {GL_LINE_RESET_TOKEN, 4, 4};
    // Only lists 3 and 4 hold a vertex of their own. It becomes a point of the caller's strip,
    // between (4, 4) and (60, 4).
    if (list == 3 || list == 4) expected.insert(expected.end(), {30, 60, GL_LINE_TOKEN, 30, 60});
    expected.insert(expected.end(), {60, 4, GL_LINE_TOKEN, 60, 4, 60, 60});
    for (int run = 0; run < 2; ++run) {
      // Outside a primitive the list does draw, so the missing polygons below come from the
      // refusal. It also gives the list a chance to be captured before it is called inside one.
      EXPECT_GE(std::ranges::count(feedback_of(GL_2D, [=] { glCallList(list); }), GL_POLYGON_TOKEN), 2);
      const Numbers fed = feedback_of(GL_2D, [=] {
        glBegin(GL_LINE_STRIP);
        glVertex2f(4, 4);
        glCallList(list);
        glVertex2f(60, 4);
        glVertex2f(60, 60);
        glEnd();
      });
      EXPECT_TRUE(same_numbers(fed, expected));
      EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
      // List 3 is refused twice in one call, yet reading the error once clears it.
      EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    }
  }
}

TEST_F(Lists, ClientStateAndProxiesActAtOnce) {
  compile(1, [] {
    glEnable(GL_VERTEX_ARRAY);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGB, 8, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glNewList(2, GL_COMPILE);
    // A second glNewList is refused while list 1 is open, and the queries answer at once instead
    // of being recorded.
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
    EXPECT_EQ(get_integers(GL_LIST_INDEX), Numbers{1});
  });
  GLint width = 0;
  glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  EXPECT_EQ(width, 8);
  EXPECT_EQ(get_integers(GL_PACK_ALIGNMENT), Numbers{1});
  EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
  // Turned off again so that a glEnable stored in the list would be noticed when the list is
  // called.
  glDisable(GL_VERTEX_ARRAY);
  glCallList(1);
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
}

TEST_F(Lists, NamesOfEveryTypeCountFromTheBase) {
  // Each list passes on its own name, so the marks tell which lists ran and in what order.
  for (GLuint name : {9, 11, 0x10C}) compile(name, [=] { glPassThrough(name); });
  glListBase(10);
  const auto called = [](GLenum type, int count, const auto& names) {
    return marks_of([&] { glCallLists(count, type, names.data()); });
  };
  // With base 10 the names are 11, 60 and 9. There is no list 60, and it is passed over without a
  // mark.
  EXPECT_EQ(called(GL_BYTE, 3, std::array<GLbyte, 3>{1, 50, -1}), (Numbers{11, 9}));
  EXPECT_EQ(called(GL_SHORT, 2, std::array<GLshort, 2>{0x102, -1}), (Numbers{0x10C, 9}));
  // Floats are rounded to the nearest whole number: 0.6 becomes 1 and calls list 11, where cutting
  // it off would call list 10.
  EXPECT_EQ(called(GL_FLOAT, 2, std::array{0.6f, -1.2f}), (Numbers{11, 9}));
  // The highest byte comes first: 0, 1, 2 is 258, and with the base 0x10C.
  EXPECT_EQ(called(GL_3_BYTES, 2, std::array<GLubyte, 6>{0, 1, 2, 0, 0, 1}), (Numbers{0x10C, 11}));
  EXPECT_EQ(called(GL_UNSIGNED_INT, 600, std::vector<GLuint>(600, 1)), Numbers(600, 11));
  // More names than are looked up at a time, and names kept in a list, at the size of a float.
  std::vector<GLfloat> floats;
  Numbers marks;
  for (int i = 0; i < 600; ++i) {
    floats.push_back(std::array{-1.f, 1.f, 258.f}[i % 3]);
    marks.push_back(std::array{9, 11, 0x10C}[i % 3]);
  }
  EXPECT_EQ(called(GL_FLOAT, 600, floats), marks);
  compile(20, [&] { glCallLists(600, GL_FLOAT, floats.data()); });
  EXPECT_EQ(marks_of([] { glCallList(20); }), marks);

  // Names 1 to 3 are the first three free ones in a row. They count as lists from now on, though
  // nothing has been recorded in them.
  EXPECT_EQ(glGenLists(3), 1u);
  EXPECT_TRUE(glIsList(3));
  compile(11, [] { glPassThrough(-11); });
  // The range starts below 0x10C and its end does not fit in a signed integer, so the sum must not
  // wrap around.
  glDeleteLists(0x100, INT_MAX);
  EXPECT_FALSE(glIsList(0x10C));
  // The deleted name gives no mark, and list 11 runs with its new contents.
  EXPECT_EQ(called(GL_SHORT, 2, std::array<GLshort, 2>{0x102, 1}), Numbers{-11});
}

TEST_F(Lists, NestingEndsAtItsLimitAndTheNextCallStartsAfresh) {
  // The list calls itself twice. If only the call beyond the limit were dropped, each level would
  // go on to its second call and the marks would double with every level. Exactly 64 marks mean
  // that reaching the limit ends the whole call.
  compile(1, [] { glPassThrough(1), glCallList(1), glCallList(1); });
  compile(2, [] { glPassThrough(2); });
  EXPECT_EQ(marks_of([] { glCallList(1); }), Numbers(64, 1));
  Numbers expected(64, 1);
  // The call of list 2 comes after the one that hit the limit and must run as usual, also while
  // list 3 is being recorded.
  expected.push_back(2);
  EXPECT_EQ(marks_of([] {
              compile(
                  3, [] { glCallList(1), glCallList(2); }, GL_COMPILE_AND_EXECUTE);
            }),
            expected);
}

TEST_F(Lists, ALongPrimitiveIsOneBatch) {
  // 5000 / 252 is 19 further batches, each repeating two vertices of five words, 190 words
  // together. The list must save more than half of that, 95 words.
  constexpr int vertices = 5000, words_a_vertex = 5;
  compile(1, [] { long_strip(vertices); });
  // A short strip goes first, so that anything sent only for the first drawing is not counted in
  // the direct words.
  long_strip(4);
  const uint64_t direct = words_of([] { long_strip(vertices); });
  for (int run = 0; run < 2; ++run) {
    clear_to(black);
    // Each further batch would repeat two vertices.
    EXPECT_LT(words_of([] { glCallList(1); }), direct - vertices / 252 * 2 * words_a_vertex / 2);
    EXPECT_TRUE(shows_box(picture(), {0, 0, 64, 1}, red));
  }
}

TEST_F(Lists, WithoutMemoryForBatchingTheFullStreamDraws) {
  compile(1, [] { long_strip(3000); });
  for (unsigned failing = 1; failing <= 2; ++failing) {
    clear_to(black);
    // Set after the recording, so the failure hits an allocation made by the call. The first round
    // fails the first one and the next round the second.
    zsim_fail_allocation(failing);
    glCallList(1);
    // Switches the failure off. An answer of 0 means that the chosen allocation was reached, so
    // the picture below was really drawn without it.
    EXPECT_EQ(zsim_fail_allocation(0), 0u);
    EXPECT_TRUE(shows_box(picture(), {0, 0, 64, 1}, red));
  }
  zsim::set_free_physical_memory(63 << 20);
  compile(2, [] { long_strip(3000); });
  // Counted after the recording and before the run: with little memory free, the run must not
  // leave a block behind.
  const uint64_t blocks = zsim_counters().live_allocations;
  glCallList(2);
  EXPECT_EQ(zsim_counters().live_allocations, blocks);
}

TEST_F(Lists, AListThatCannotBeStoredLeavesTheOldOne) {
  int kept = 0;
  // Fails the first allocation, then the second and so on. A count left over means that the
  // recording needed fewer, which ends the loop with one round in which nothing failed.
  for (unsigned failing = 1, left = 0; left == 0; ++failing) {
    SCOPED_TRACE(failing);
    start();
    compile(1, [] { glPassThrough(1); });
    zsim_fail_allocation(failing);
    compile(1, [] { glMaterialf(GL_FRONT, GL_SHININESS, 33), glPassThrough(2); });
    left = zsim_fail_allocation(0);
    // Any failed allocation must be reported, even when a list was stored.
    EXPECT_EQ(glGetError(), GLenum(left ? GL_NO_ERROR : GL_OUT_OF_MEMORY));
    // No list may still be open after a failure, or the commands that follow would be recorded.
    EXPECT_EQ(get_integers(GL_LIST_INDEX), Numbers{0});
    const Numbers marks = marks_of([] { glCallList(1); });
    // Either the new mark or the old one, never both or neither, and the old one only if an
    // allocation failed.
    EXPECT_TRUE(marks == Numbers{2} || (marks == Numbers{1} && !left));
    kept += marks == Numbers{1};
  }
  // Only one of the allocations costs the whole new list. After the other failures its
  // pass-through is still there.
  EXPECT_EQ(kept, 1);
}

TEST_F(Lists, AnotherThreadMayRunAListWhileItIsRunReplacedAndDeleted) {
  // The first point takes the caller's colour.
  const auto points = [] {
    glMaterialf(GL_FRONT, GL_SHININESS, 17);
    glBegin(GL_POINTS);
    // The colour follows the vertex, so it takes effect from the second point on and leaves the
    // first to the caller.
    for (int i = 0; i < 400; ++i) glVertex2i(1 + i % 60, 1), glColor3ub(0, 0, 255);
    glEnd();
  };
  const auto expect_all_or_nothing = [](GLubyte red) {
    glColor3ub(red, 0, 0);
    // A point gives 8 numbers here: the token, three coordinates and four colour components.
    // Indexes 4 and 6 are red and blue of the first point, 12 and 14 those of the second.
    const Numbers records = feedback_of(GL_3D_COLOR, [] { glCallList(1); });
    // The other thread may have deleted the list just before the call, and then nothing is drawn.
    // Part of a list is never accepted.
    if (records.empty()) return;
    ASSERT_EQ(records.size(), 400u * 8);
    EXPECT_TRUE(same_numbers({records[4], records[6], records[12], records[14]}, {red / 255.0, 0, 0, 1}));
  };
  void* other_dc = open_window({.x = 200});
  void* other = create_context(other_dc);
  ASSERT_TRUE(wglShareLists(context, other));

  std::atomic<bool> done = false;
  std::thread caller([&] {
    // A context is current in one thread at a time, so the second one is bound here and let go
    // before the thread ends.
    EXPECT_TRUE(wglMakeCurrent(other_dc, other));
    use_pixel_coordinates(64, 64);
    // The two threads use different reds, 51 and 204, so a colour that leaked from the other
    // context would show in the first point.
    for (int run = 0; run < 300; ++run) expect_all_or_nothing(51);
    wglMakeCurrent(nullptr, nullptr);
    done = true;
  });
  for (int round = 0; !done; ++round) {
    // Every fourth round deletes the list before recording it, and the others replace it in place,
    // so the caller meets both.
    if (round % 4 == 0) glDeleteLists(1, 1);
    compile(1, points);
    expect_all_or_nothing(204);
  }
  // The thread uses locals of this test by reference, so it must have ended before they go.
  caller.join();
}

TEST_F(Lists, ASharedListOutlivesTheContextThatMadeIt) {
  void* second = create_context(dc);
  ASSERT_TRUE(wglShareLists(context, second));
  compile(1, [] {
    glMaterialf(GL_FRONT, GL_SHININESS, 17);
    draw_box({4, 4, 8, 8}, green);
  });
  glCallList(1);
  glNewList(2, GL_COMPILE);  // left open
  glVertex2f(0, 0);
  // The first context must no longer be current here when it is deleted, and its unfinished list 2
  // goes with it.
  wglMakeCurrent(dc, second);
  wglDeleteContext(context);

  // Matrices belong to a context and are not shared with the lists, so the second one needs its
  // own.
  use_pixel_coordinates(64, 64);
  clear_to(black);
  glCallList(1);
  // The list is deleted before the picture is read, so what it drew must not depend on it any
  // more.
  glDeleteLists(1, 1);
  EXPECT_TRUE(shows_box(picture(), {4, 4, 8, 8}, green));
  // The material set by the list must have reached the state of the context that called it.
  EXPECT_EQ(answer_of<GLfloat>([](GLfloat* out) { glGetMaterialfv(GL_FRONT, GL_SHININESS, out); }), Numbers{17});
}

}  // namespace
