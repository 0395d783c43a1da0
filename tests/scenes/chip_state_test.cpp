// The registers that a state becomes, when they are written, and which states the chip leaves to the processor.
#include <cmath>
#include <map>
#include <thread>

#include "support/requests.h"
#include "support/scene.h"

namespace {

using namespace zsim;
using Words = std::vector<uint32_t>;
using Registers = std::map<uint32_t, uint32_t>;

// In window coordinates, counted from the bottom left, the box covers columns 8 to 23 and rows 4
// to 35.
constexpr Box box{8, 4, 16, 32};
// These are register numbers, the keys of the map that registers_written() returns. The fog table
// takes sixteen registers, 0x20 to 0x2F, with four entries in each, and so ends just below
// fog_control.
constexpr uint32_t texture_address = 0x1A, fog_table = 0x20, fog_control = 0x30, draw_control = 0x31, z_control = 0x32;

class ChipState : public Scene {
 protected:
  // The clear is flushed before recording begins, so the recorded words start with what the test
  // itself draws.
  void start(const SceneOptions& options = {.double_buffered = true}) {
    Scene::start(options);
    clear_to(black);
    glFlush();
    record_commands(true);
  }

  // What precedes the vertices of a rectangle that is drawn now.
  static Words words_before_drawing() {
    // The first flush and take throw away what earlier calls left behind, so that the words taken
    // below belong to this one box and to the state it needed.
    glFlush();
    take_commands();
    draw_box(box, red);
    glFlush();
    const Words words = take_commands();
    size_t end = 0;
    // A word with 0xC0 on top stands alone. One with 0x96 on top is a header whose bits 16 to 23
    // count the values behind it: 0x96020033 has two, so the step is 3 words. The first word of
    // another kind ends the state, and the drawing after it is dropped.
    while (end < words.size() && (words[end] >> 24 == 0xC0 || words[end] >> 24 == 0x96))
      end += words[end] >> 24 == 0xC0 ? 1 : 1 + (words[end] >> 16 & 0xFF);
    return {words.begin(), words.begin() + end};
  }

  // Unrolls each run into single registers: the low half of the header names the first, and the
  // values go to consecutive numbers. 0x96020035 followed by two values therefore fills 0x35 and
  // 0x36. Words that are not headers count 0 and are passed over, and a later write to a register
  // replaces an earlier one.
  static Registers registers_written() {
    const Words words = words_before_drawing();
    Registers written;
    for (size_t at = 0; at < words.size(); ++at) {
      const uint32_t header = words[at], count = header >> 24 == 0x96 ? header >> 16 & 0xFF : 0;
      for (uint32_t i = 0; i < count; ++i) written[(header & 0xFFFF) + i] = words[++at];
    }
    return written;
  }

  // Changes word 1 of the lock page to 0xFFFFFFFE. The tests expect the next drawing to write the
  // whole set of registers after this, where it would otherwise write just the differences.
  static void take_chip_away() { lock_page()[1] = ~1u; }

  static Registers all_registers() {
    take_chip_away();
    return registers_written();
  }

  // Leaves the projection matrix selected, so a caller that wants to move the model must change
  // the matrix mode itself.
  static void use_perspective() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, near_plane, far_plane);
  }

  static constexpr double near_plane = 1, far_plane = 50;
};

TEST_F(ChipState, AWholeEmissionIsExactToTheWord) {
  start({.display_bits = 16, .x = 148, .y = 35, .width = 40, .height = 40});
  draw_box(box, red);
  // The box before this has already written the state once. Without this line the next one would
  // find little or nothing to write.
  take_chip_away();
  Words words = words_before_drawing();
  ASSERT_EQ(words.size(), 39u);
  EXPECT_EQ(words[2] >> 25, 2u);  // 40 pixels and room for a tile's 63, in columns of 64
  // Just the top seven bits are predicted. The rest of the word is blanked so that the comparison
  // below can cover all the others.
  words[2] = 0;

  // The window begins 20 pixels and 3 rows into tile 2 of the third row of ten.
  Words expected{0xC0010000, 0x96020033, 0, 22 << 8 | 10, 0xC0010000, 0x96050018,
                 0,          0,          0, 0x180000,     0x180040,   0x96100020};
  // Sixteen zeros follow the header 0x96100020: the fog table, empty because fog is off. The total
  // is 12 + 16 + 7 + 4 = 39 words. The scissor corners are inclusive: left 20 and top 3 give
  // 0x00030014, and with 40 by 40 pixels right 59 and bottom 42 give 0x002A003B.
  expected.resize(expected.size() + 16);
  expected.insert(expected.end(), {0x96030030, 0, 0x20000425, 0x8, 0x96020035, 0x00030014, 0x002A003B});
  expected.insert(expected.end(), {0xC0010000, 0x96020035, 0x00030014, 0x002A003B});  // the one visible rectangle
  EXPECT_EQ(words, expected);
  EXPECT_EQ(last_request(request::report_buffer_setup)[5], 2u);  // only the depth buffer lies above 8 MB
}

TEST_F(ChipState, TheScissorIsTheWholeWindowAgainAfterTheVisibleRectangles) {
  start({.display_bits = 16, .x = 148, .y = 35, .width = 40, .height = 40});
  // The small window lies wholly inside the scene's, 10 pixels from its left and top edges, so
  // what remains visible is no longer one rectangle and cannot be drawn with one scissor.
  open_plain_window(158, 45, 10, 10);
  draw_box(box, red);
  glFlush();
  const Words words = take_commands();
  // Guards the iterators below, which would point before the start of a shorter list.
  ASSERT_GT(words.size(), 3u);
  EXPECT_EQ(Words(words.end() - 3, words.end()), (Words{0x96020035, 0x00030014, 0x002A003B}));
}

TEST_F(ChipState, OnlyWhatHasChangedIsWritten) {
  start();
  draw_box(box, red);
  const unsigned locks = directdraw_count(DirectDrawCall::lock);
  EXPECT_EQ(words_before_drawing(), Words{});
  // Culling ends as it began, and the two functions belong to tests that are disabled, so no
  // register changes its value.
  glEnable(GL_CULL_FACE);
  glDisable(GL_CULL_FACE);
  glDepthFunc(GL_GREATER);
  glBlendFunc(GL_ONE, GL_ONE);
  EXPECT_EQ(words_before_drawing(), Words{});
  // Now the depth function chosen earlier takes effect, along with the test. Both control
  // registers change, the first by bit 30: 0x20000424 becomes 0x60000424.
  glEnable(GL_DEPTH_TEST);
  EXPECT_EQ(words_before_drawing(), (Words{0xC0010000, 0x96010031, 0x60000424, 0x96010032, 0x3C}));
  // The mask touches the depth register alone and clears bit 4, from 0x3C to 0x2C.
  glDepthMask(GL_FALSE);
  EXPECT_EQ(words_before_drawing(), (Words{0xC0010000, 0x96010032, 0x2C}));
  EXPECT_EQ(directdraw_count(DirectDrawCall::lock), locks);

  // The helper has ended with a flush, so nothing is pending, and a further flush must not cost a
  // request.
  const unsigned submissions = request_count(request::submit);
  glFlush();
  EXPECT_EQ(request_count(request::submit), submissions);
}

TEST_F(ChipState, ASubImageIsAHostBlitAndThenTheTextureRegistersAgain) {
  start();
  // The default filter needs mipmaps. With one level the texture would be incomplete and would not
  // be used.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA4, 64, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glEnable(GL_TEXTURE_2D);
  const uint32_t address = registers_written().at(texture_address);

  // Each texel keeps the high four bits of its channels, with alpha on top: 10 20 30 40 becomes
  // 0x4123 and the next 0x8567. Two share a word, the first in the low half, which gives
  // 0x85674123. The third is alone, and the upper half of its word is zero.
  const GLubyte texels[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0};
  glTexSubImage2D(GL_TEXTURE_2D, 0, 5, 2, 3, 1, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  glFlush();
  EXPECT_EQ(take_commands(), (Words{0x4BCC0C40, address, 0x12100040, 0x00020005, 0x00010003, 0x85674123, 0xC9AB}));
  // The texture is still the same, yet its registers must be written again after the blit, once:
  // the drawing after this one writes nothing.
  EXPECT_TRUE(registers_written().contains(texture_address));
  EXPECT_EQ(words_before_drawing(), Words{});
}

TEST_F(ChipState, EachStateHasItsBits) {
  // The closures copy their arguments because they run later, when start() has made the context
  // they act on.
  const auto blend = [](GLenum source, GLenum destination) {
    return [=] { glEnable(GL_BLEND), glBlendFunc(source, destination); };
  };
  const auto cull = [](GLenum face, GLenum front) {
    return [=] { glEnable(GL_CULL_FACE), glCullFace(face), glFrontFace(front); };
  };
  // The first row is the plain state, and the others show what one setting changes. Flat shading
  // clears 0x20 and separate specular colour sets 0x40. Line smoothing changes nothing for a
  // rectangle. Culling back faces with one winding equals culling front faces with the other, so
  // those two rows agree.
  const struct {
    std::function<void()> set;
    uint32_t draw, z;
  } cases[] = {
      {[] {}, 0x20000424, 0x8},
      {[] { glShadeModel(GL_FLAT); }, 0x20000404, 0x8},
      {[] { glEnable(GL_LINE_SMOOTH); }, 0x20000424, 0x8},
      {blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), 0x200012A4, 0x8},
      {blend(GL_ONE_MINUS_DST_COLOR, GL_SRC_COLOR), 0x20000D24, 0x8},
      {blend(GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA), 0x200000A4, 0x8},
      {cull(GL_BACK, GL_CCW), 0x20000428, 0x8},
      {cull(GL_FRONT, GL_CW), 0x20000428, 0x8},
      {cull(GL_BACK, GL_CW), 0x2000042C, 0x8},
      {[] { glEnable(GL_ALPHA_TEST), glAlphaFunc(GL_GREATER, 0.25f); }, 0x21030424, 0x10008},
      {[] { glColorMask(0, 0, 0, 1); }, 0x20000424, 0x27},
      {[] { glEnable(GL_LIGHTING), glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL_EXT, GL_SEPARATE_SPECULAR_COLOR_EXT); },
       0x20000464, 0x8},
  };
  for (const auto& each : cases) {
    // Each case gets a fresh start, so no state carries over. The registry values have to be there
    // before the driver loads.
    start({.processor = ZSIM_CPU_X87, .double_buffered = true, .before_load = [] {
             for (const char* name : {"UseSSE", "Use3DNow"})
               set_registry_value("Software\\QV Graphics\\ZephrelKT\\OpenGL", name, "off");
           }});
    each.set();
    // A register that was not written would be read as 0 from the map, which no case expects, so a
    // missing write fails as well.
    Registers written = all_registers();
    EXPECT_EQ(written[draw_control], each.draw) << &each - cases;
    EXPECT_EQ(written[z_control], each.z) << &each - cases;
  }
}

TEST_F(ChipState, TheProcessorDrawsWhatTheChipCannot) {
  const std::function<void()> reasons[] = {
      [] { glEnable(GL_STENCIL_TEST); },    [] { glEnable(GL_COLOR_LOGIC_OP); },
      [] { glEnable(GL_POLYGON_STIPPLE); }, [] { glEnable(GL_LINE_STIPPLE); },
      [] { glColorMask(1, 0, 1, 1); },      [] { glEnable(GL_BLEND), glBlendFunc(GL_SRC_ALPHA_SATURATE, GL_ZERO); },
  };
  // Tells who drew by whether the chip's triangle count rose across one box.
  const auto chip_draws = [] {
    const uint64_t before = chip_triangles();
    draw_box(box, red);
    return chip_triangles() > before;
  };
  start();
  for (const auto& reason : reasons) {
    // Saving and restoring the attributes keeps the reasons apart, and the second check shows that
    // the chip takes over again once a reason is gone.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    reason();
    EXPECT_FALSE(chip_draws()) << &reason - reasons;
    glPopAttrib();
    EXPECT_TRUE(chip_draws()) << &reason - reasons;
  }

  // Once the chip is idle, the processor's primitives cost no request.
  glEnable(GL_STENCIL_TEST);
  draw_box(box, red);
  // The count is taken after the first box, which may have had to wait for the chip. The second
  // must add nothing to it.
  const unsigned waits = request_count(request::wait_idle);
  draw_box(box, red);
  EXPECT_EQ(request_count(request::wait_idle), waits);

  start({.alpha_bits = 8});
  EXPECT_FALSE(chip_draws());
}

TEST_F(ChipState, AnotherClientIsWaitedForAndFollowedByAllRegisters) {
  start();
  draw_box(box, red);
  // The word is shared with the other thread, so the test goes through an atomic reference.
  const std::atomic_ref bits(lock_page()[0]);
  bits = 3;
  std::atomic<bool> released = false;
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The flag is raised before the word is cleared. A drawing that returns because it saw the
    // word at 0 therefore finds the flag set.
    released = true;
    bits = 0;
  });
  draw_box(box, red);
  EXPECT_TRUE(released);
  other.join();

  lock_page()[2] = 1;
  // 35 words are the whole emission of the first test without the four for its visible rectangle.
  // The loop shows that the setting lasts: the second drawing writes them all again.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(words_before_drawing().size(), 35u);
  draw_box(box, red);
  EXPECT_NE(take_commands(), Words{});  // without a flush
}

TEST_F(ChipState, TheFogTableFollowsTheFormula) {
  const struct {
    GLenum mode;
    float density, start, end;
    bool reversed;
    uint32_t exponent;
  } cases[] = {{GL_EXP, 0.002f, 0, 1, false, 3},
               {GL_EXP2, 0.05f, 0, 1, false, 1},
               {GL_LINEAR, 1, 10, 40, false, 3},
               {GL_EXP, 0.1f, 0, 1, true, 0}};
  start();
  use_perspective();
  // use_perspective() has left the projection matrix selected, and the shift belongs to the model.
  // It puts the box 20 in front of the eye, the distance used for the pixel check below.
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(-8, -8, -20);
  glEnable(GL_FOG);
  for (const auto& fog : cases) {
    glFogi(GL_FOG_MODE, fog.mode);
    glFogf(GL_FOG_DENSITY, fog.density);
    glFogf(GL_FOG_START, fog.start);
    glFogf(GL_FOG_END, fog.end);
    glDepthRange(fog.reversed, !fog.reversed);
    const auto factor = [&](double distance) {
      // The linear formula runs past both ends of its range and needs the clamp. The exponential
      // ones stay between 0 and 1 by themselves.
      if (fog.mode == GL_LINEAR) return std::clamp((fog.end - distance) / (fog.end - fog.start), 0.0, 1.0);
      return std::exp(-std::pow(fog.density * distance, fog.mode == GL_EXP ? 1 : 2));
    };

    Registers written = all_registers();
    ASSERT_EQ(written[fog_control] >> 24, 0x10 | fog.exponent) << fog.mode;
    for (int i = 0; i < 64; ++i) {
      // The table covers depths from 1 - 2^-exponent up to 1, so a larger exponent spends its 64
      // entries on the far part. With 3 the first entry is at depth 0.875, with 0 it is at depth
      // 0.
      const double z = 1 - std::ldexp(1 - i / 64.0, -static_cast<int>(fog.exponent));
      // Inverts the perspective depth: 0 gives the near plane at 1, 1 gives the far plane at 50,
      // and 0.875 gives about 7.
      const double distance = near_plane * far_plane / (far_plane - z * (far_plane - near_plane));
      const int entry = fog.reversed ? 63 - i : i;
      // Four entries share a register, the lowest byte first, so entry 5 is the second byte of
      // 0x21. The tolerance leaves room for rounding to the nearest integer and little more.
      EXPECT_NEAR(written[fog_table + entry / 4] >> entry % 4 * 8 & 0xFF, 255 * factor(distance), 0.51) << i;
    }
    if (!fog.reversed) {
      EXPECT_NEAR(picture().at(40, 40).red, 255 * factor(20), 255 * 0.04) << fog.mode;
    }
  }

  const GLfloat color[] = {1, 0, 0.2f, 1};
  glFogfv(GL_FOG_COLOR, color);
  // Loads the same projection again. Equal values must not bring the table back, so the new colour
  // in fog_control is the one write expected.
  use_perspective();
  EXPECT_EQ(registers_written(), (Registers{{fog_control, 0x10FF0033}}));
}

TEST_F(ChipState, FogIsPerVertexWhereTheTableWillNotDo) {
  // Values of the top four bits of fog_control. With fog off they are 0.
  constexpr uint32_t table = 0x1, per_vertex = 0x3;
  const auto by_coordinate = [] { glFogi(GL_FOG_COORDINATE_SOURCE_EXT, GL_FOG_COORDINATE_EXT); };
  // Under "auto" the table gives way to linear fog in this projection, to a shortened depth range
  // and to explicit fog coordinates. "on" keeps the table even with coordinates, and "off" refuses
  // it even for the plain case.
  const struct {
    const char* option;
    std::function<void()> set;
    uint32_t kind;
  } cases[] = {{"auto", [] {}, table},
               {"auto", [] { glFogi(GL_FOG_MODE, GL_LINEAR); }, per_vertex},
               {"auto", [] { glDepthRange(0, 0.5); }, per_vertex},
               {"auto", by_coordinate, per_vertex},
               {"on", by_coordinate, table},
               {"off", [] {}, per_vertex}};
  for (const auto& each : cases) {
    start({.double_buffered = true, .before_load = [&] {
             set_registry_value("Software\\QV Graphics\\ZephrelKT\\OpenGL", "TableFog", each.option);
           }});
    glEnable(GL_FOG);
    each.set();
    EXPECT_EQ(all_registers()[fog_control] >> 28, each.kind) << &each - cases;
    glDisable(GL_FOG);
    // at() throws for a register that was not written, so this also proves that switching fog off
    // reaches the chip.
    EXPECT_EQ(registers_written().at(fog_control) >> 28, 0u);
  }
}

TEST_F(ChipState, DepthIsClearedByAFillBlit) {
  start({.display_bits = 16, .double_buffered = true, .depth_bits = 32});
  glEnable(GL_SCISSOR_TEST);
  glScissor(box.x, box.y, box.width, box.height);
  glClearDepth(0.5);
  glClear(GL_DEPTH_BUFFER_BIT);
  glFlush();
  Words words = take_commands();
  ASSERT_EQ(words.size(), 6u);
  // The address is not predicted, so it is left out of the comparison.
  words[1] = 0;
  // The blit counts rows from the top, the scissor from the bottom: 64 - 4 - 32 = 28. Row and
  // column share one word, height and width the last.
  EXPECT_EQ(words, (Words{0x4BCC8C00, 0, 0x13200080, 0x3F0000, (5 + 28) << 16 | (37 + 8), 32 << 16 | 16}));
}

}  // namespace
