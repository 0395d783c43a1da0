// State commands, queries and the attribute stacks.
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "support/geometry.h"
#include "support/queries.h"
#include "support/requests.h"

namespace {

// Checks what state commands store, how queries convert it, which errors must leave it alone and
// how the attribute stacks bring it back. Two tables drive several of the tests: `setters` pairs
// commands with the query that reports them, `switches` lists capabilities by attribute group, and
// change_groups() applies the rows of chosen groups. To show that nothing else moved, tests
// compare whole snapshots, some after editing the one answer that should differ. SetUp() starts
// with two buffers and 8 stencil bits, on which initial values such as GL_BACK and a stencil mask
// of 255 depend.
class State : public Scene {
 protected:
  void SetUp() override { start({.double_buffered = true, .stencil_bits = 8}); }
};

using Floats = std::array<GLfloat, 4>;

// `initial` is the answer in a fresh context. `changed` is the answer after set(), which need not
// be the argument: glLineStipple(999, 5) is expected to report a repeat of 256.
struct Setter {
  GLbitfield group;
  GLenum name;
  void (*set)();
  Numbers initial, changed;
  bool recorded = true;  // by a list, rather than acting at once
};

// The lambda captures nothing, so it turns into a plain function pointer, and its statements can't
// use a test's ordinary locals. It is variadic because the commands contain commas.
#define SET(...) [] { __VA_ARGS__; }

void point_parameter(GLenum name, Floats values) { GL_EXTENSION(glPointParameterfvEXT)(name, values.data()); }

// Tests run down the table in one context, so a row must not change what a later row expects as
// its initial value. Odd arguments show the conversions: 0.1 counts as true, a stencil reference
// of 300 stops at 255, and the mask 0x10F keeps its low 8 bits, 15. A row with several commands
// changes more of its group than its query reports, for the sake of the push and pop tests.
const Setter setters[] = {
    {GL_ACCUM_BUFFER_BIT, GL_ACCUM_CLEAR_VALUE, SET(glClearAccum(-2, -0.5, 0.5, 2)), {0, 0, 0, 0}, {-1, -0.5, 0.5, 1}},
    {GL_COLOR_BUFFER_BIT, GL_COLOR_CLEAR_VALUE, SET(glClearColor(-1, 0.25, 2, NAN)), {0, 0, 0, 0}, {0, 0.25, 1, 0}},
    {GL_COLOR_BUFFER_BIT, GL_ALPHA_TEST_REF, SET(glAlphaFunc(GL_LESS, 3)), {0}, {1}},
    {GL_COLOR_BUFFER_BIT, GL_BLEND_SRC, SET(glBlendFunc(GL_SRC_ALPHA, GL_SRC_COLOR)), {GL_ONE}, {GL_SRC_ALPHA}},
    {GL_COLOR_BUFFER_BIT, GL_LOGIC_OP_MODE, SET(glLogicOp(GL_XOR)), {GL_COPY}, {GL_XOR}},
    {GL_COLOR_BUFFER_BIT, GL_COLOR_WRITEMASK, SET(glColorMask(0, 5, 0, 1)), {1, 1, 1, 1}, {0, 1, 0, 1}},
    {GL_COLOR_BUFFER_BIT, GL_DRAW_BUFFER, SET(glDrawBuffer(GL_FRONT_LEFT)), {GL_BACK}, {GL_FRONT_LEFT}},
    {GL_CURRENT_BIT, GL_CURRENT_COLOR, SET(glColor3ub(51, 0, 255)), {1, 1, 1, 1}, {0.2, 0, 1, 1}},
    {GL_CURRENT_BIT, GL_CURRENT_NORMAL, SET(glNormal3b(-127, 0, 0)), {0, 0, 1}, {-1, 0, 0}},
    {GL_CURRENT_BIT, GL_CURRENT_TEXTURE_COORDS, SET(glTexCoord2i(3, 4)), {0, 0, 0, 1}, {3, 4, 0, 1}},
    {GL_DEPTH_BUFFER_BIT, GL_DEPTH_FUNC, SET(glDepthFunc(GL_GEQUAL)), {GL_LESS}, {GL_GEQUAL}},
    {GL_DEPTH_BUFFER_BIT, GL_DEPTH_WRITEMASK, SET(glDepthMask(0)), {1}, {0}},
    {GL_DEPTH_BUFFER_BIT, GL_DEPTH_CLEAR_VALUE, SET(glClearDepth(-3)), {1}, {0}},
    {GL_EVAL_BIT, GL_MAP2_GRID_DOMAIN, SET(glMapGrid2d(3, 1, 2, 4, 5, 6)), {0, 1, 0, 1}, {1, 2, 5, 6}},
    {GL_FOG_BIT, GL_FOG_MODE, SET(glFogf(GL_FOG_MODE, GL_LINEAR)), {GL_EXP}, {GL_LINEAR}},
    {GL_FOG_BIT, GL_FOG_COLOR, SET(glFogfv(GL_FOG_COLOR, Floats{2, 0.5, -1, 1}.data())), {0, 0, 0, 0}, {1, 0.5, 0, 1}},
    {GL_FOG_BIT, GL_FOG_END, SET(glFogi(GL_FOG_END, 9)), {1}, {9}},
    {GL_HINT_BIT, GL_FOG_HINT, SET(glHint(GL_FOG_HINT, GL_NICEST)), {GL_DONT_CARE}, {GL_NICEST}},
    {GL_HINT_BIT,
     GL_TEXTURE_COMPRESSION_HINT_ARB,
     SET(glHint(GL_TEXTURE_COMPRESSION_HINT_ARB, GL_FASTEST)),
     {GL_DONT_CARE},
     {GL_FASTEST}},
    {GL_LIGHTING_BIT, GL_SHADE_MODEL, SET(glShadeModel(GL_FLAT)), {GL_SMOOTH}, {GL_FLAT}},
    {GL_LIGHTING_BIT, GL_LIGHT_MODEL_TWO_SIDE, SET(glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.1)), {0}, {1}},
    {GL_LIGHTING_BIT,
     GL_COLOR_MATERIAL_FACE,
     SET(glColorMaterial(GL_BACK, GL_SPECULAR); glLighti(GL_LIGHT7, GL_SPOT_EXPONENT, 4);
         glMateriali(GL_BACK, GL_SHININESS, 9)),
     {GL_FRONT_AND_BACK},
     {GL_BACK}},
    {GL_LINE_BIT, GL_LINE_WIDTH, SET(glLineWidth(1.2)), {1}, {1.2}},
    {GL_LINE_BIT, GL_LINE_STIPPLE_REPEAT, SET(glLineStipple(999, 5)), {1}, {256}},
    {GL_LIST_BIT, GL_LIST_BASE, SET(glListBase(12)), {0}, {12}},
    {GL_PIXEL_MODE_BIT, GL_ZOOM_Y, SET(glPixelZoom(1, -2)), {1}, {-2}},
    {GL_PIXEL_MODE_BIT, GL_READ_BUFFER, SET(glReadBuffer(GL_LEFT)), {GL_BACK}, {GL_LEFT}},
    {GL_POINT_BIT, GL_POINT_SIZE, SET(glPointSize(20)), {1}, {20}},
    {GL_POINT_BIT, GL_POINT_SIZE_MIN_EXT, SET(point_parameter(GL_POINT_SIZE_MIN_EXT, {2.5})), {0}, {2.5}, false},
    {GL_POINT_BIT, GL_POINT_SIZE_MAX_EXT, SET(point_parameter(GL_POINT_SIZE_MAX_EXT, {7})), {100}, {7}, false},
    {GL_POINT_BIT,
     GL_POINT_FADE_THRESHOLD_SIZE_EXT,
     SET(point_parameter(GL_POINT_FADE_THRESHOLD_SIZE_EXT, {3})),
     {1},
     {3},
     false},
    {GL_POINT_BIT,
     GL_DISTANCE_ATTENUATION_EXT,
     SET(point_parameter(GL_DISTANCE_ATTENUATION_EXT, {0, 1, 0.5})),
     {1, 0, 0},
     {0, 1, 0.5},
     false},
    {GL_POLYGON_BIT, GL_POLYGON_MODE, SET(glPolygonMode(GL_BACK, GL_LINE)), {GL_FILL, GL_FILL}, {GL_FILL, GL_LINE}},
    {GL_POLYGON_BIT, GL_FRONT_FACE, SET(glFrontFace(GL_CW)), {GL_CCW}, {GL_CW}},
    {GL_POLYGON_BIT, GL_POLYGON_OFFSET_UNITS, SET(glPolygonOffset(1, 2)), {0}, {2}},
    {GL_SCISSOR_BIT, GL_SCISSOR_BOX, SET(glScissor(-1, 2, 3, 4)), {0, 0, 64, 64}, {-1, 2, 3, 4}},
    {GL_STENCIL_BUFFER_BIT, GL_STENCIL_REF, SET(glStencilFunc(GL_LESS, 300, ~0u)), {0}, {255}},
    {GL_STENCIL_BUFFER_BIT, GL_STENCIL_WRITEMASK, SET(glStencilMask(0x10F)), {255}, {15}},
    {GL_STENCIL_BUFFER_BIT, GL_STENCIL_FAIL, SET(glStencilOp(GL_INCR, GL_ZERO, GL_INVERT)), {GL_KEEP}, {GL_INCR}},
    {GL_TEXTURE_BIT, GL_TEXTURE_BINDING_2D, SET(glBindTexture(GL_TEXTURE_2D, 5)), {0}, {5}},
    {GL_TRANSFORM_BIT,
     GL_MATRIX_MODE,
     SET(glMatrixMode(GL_TEXTURE); glClipPlane(GL_CLIP_PLANE5, Numbers{1, 2, 3, 4}.data())),
     {GL_MODELVIEW},
     {GL_TEXTURE}},
    {GL_VIEWPORT_BIT, GL_VIEWPORT, SET(glViewport(1, 2, 4000, 5)), {0, 0, 64, 64}, {1, 2, 2048, 5}},
    {GL_VIEWPORT_BIT, GL_DEPTH_RANGE, SET(glDepthRange(2, 0.5)), {0, 1}, {1, 0.5}},
};

struct Switch {
  GLbitfield group;
  std::vector<GLenum> names;
};

// GL_ENABLE_BIT saves these flags too, but change_groups() adds that bit itself, so a row names
// just its own group.
const Switch switches[] = {
    {GL_COLOR_BUFFER_BIT, {GL_ALPHA_TEST, GL_BLEND, GL_DITHER, GL_INDEX_LOGIC_OP, GL_COLOR_LOGIC_OP}},
    {GL_DEPTH_BUFFER_BIT, {GL_DEPTH_TEST}},
    {GL_EVAL_BIT, {GL_AUTO_NORMAL, GL_MAP1_COLOR_4, GL_MAP1_VERTEX_4, GL_MAP2_COLOR_4, GL_MAP2_VERTEX_4}},
    {GL_FOG_BIT, {GL_FOG}},
    {GL_LIGHTING_BIT, {GL_LIGHTING, GL_LIGHT0, GL_LIGHT7}},
    {GL_LINE_BIT, {GL_LINE_SMOOTH, GL_LINE_STIPPLE}},
    {GL_POINT_BIT, {GL_POINT_SMOOTH}},
    {GL_POLYGON_BIT,
     {GL_CULL_FACE, GL_POLYGON_SMOOTH, GL_POLYGON_STIPPLE, GL_POLYGON_OFFSET_POINT, GL_POLYGON_OFFSET_LINE,
      GL_POLYGON_OFFSET_FILL}},
    {GL_SCISSOR_BIT, {GL_SCISSOR_TEST}},
    {GL_STENCIL_BUFFER_BIT, {GL_STENCIL_TEST}},
    {GL_TEXTURE_BIT,
     {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q,
      GL_SHARED_TEXTURE_PALETTE_EXT}},
    {GL_TRANSFORM_BIT, {GL_NORMALIZE, GL_CLIP_PLANE0, GL_CLIP_PLANE5}},
};

// Flips rather than enables, because GL_DITHER starts enabled and the others don't.
void toggle(GLenum name) { (glIsEnabled(name) ? glDisable : glEnable)(name); }

// Setters store fixed values but switches flip, so a second call with the same groups would put
// the switches back and leave the setters changed.
void change_groups(GLbitfield groups) {
  for (const Setter& setter : setters) {
    if (setter.group & groups) setter.set();
  }
  for (const Switch& row : switches) {
    // No setter belongs to GL_ENABLE_BIT, so that mask alone flips the whole table and stores
    // nothing else. A row that matches by both bits is still flipped once.
    if ((row.group | GL_ENABLE_BIT) & groups) std::ranges::for_each(row.names, toggle);
  }
}

TEST_F(State, CommandsStoreWhatTheQueriesReport) {
  for (const Setter& setter : setters) {
    SCOPED_TRACE(testing::Message() << std::hex << setter.name);
    EXPECT_TRUE(same_numbers(get_floats(setter.name), setter.initial, 1e-7));
    setter.set();
    // The tolerance allows for the step from double to float: 1.2 comes back about 5e-8 too large.
    EXPECT_TRUE(same_numbers(get_floats(setter.name), setter.changed, 1e-7));
  }
}

TEST_F(State, PointParametersAnswerEveryFormOfQuery) {
  point_parameter(GL_DISTANCE_ATTENUATION_EXT, {0.5, 2, 0});
  point_parameter(GL_POINT_SIZE_MAX_EXT, {6.5});
  EXPECT_EQ(get_floats(GL_DISTANCE_ATTENUATION_EXT), (Numbers{0.5, 2, 0}));
  EXPECT_EQ(get_doubles(GL_DISTANCE_ATTENUATION_EXT), (Numbers{0.5, 2, 0}));
  // Halves round away from zero, 0.5 to 1, whereas a boolean is 1 for anything but zero.
  EXPECT_EQ(get_integers(GL_DISTANCE_ATTENUATION_EXT), (Numbers{1, 2, 0}));
  EXPECT_EQ(get_booleans(GL_DISTANCE_ATTENUATION_EXT), (Numbers{1, 1, 0}));
  EXPECT_EQ(get_integers(GL_POINT_SIZE_MAX_EXT), Numbers{7});
  EXPECT_EQ(get_booleans(GL_POINT_SIZE_MIN_EXT), Numbers{0});
  EXPECT_EQ(get_doubles(GL_POINT_FADE_THRESHOLD_SIZE_EXT), Numbers{1});
}

// Both are kept for the application alone.
TEST_F(State, TheFadeThresholdAndTheCompressionHintChangeNothingElse) {
  // The points lie at six depths, so attenuation by distance gives the picture varied sizes for a
  // threshold to act on.
  const auto draw = [this] {
    clear_to(black);
    point_parameter(GL_DISTANCE_ATTENUATION_EXT, {1, 0.5, 0});
    glPointSize(6);
    glBegin(GL_POINTS);
    for (int i = 0; i < 6; ++i) {
      glColor3ub(255, 40 * i, 0);
      glVertex3f(5 + 10 * i, 20 + 5 * i, -0.9f + 0.3f * i);
    }
    glEnd();
    return picture();
  };
  const auto compress = [] {
    std::vector<GLubyte> image(8 * 8 * 3);
    // A fixed formula, so that both calls compress the same image. Its 8 x 8 texels make four
    // blocks of 4 x 4, for which 32 bytes allow 8 each.
    for (size_t i = 0; i < image.size(); ++i) image[i] = GLubyte(i * 37 % 251);
    glBindTexture(GL_TEXTURE_2D, 7);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB_ARB, 8, 8, 0, GL_RGB, GL_UNSIGNED_BYTE, image.data());
    std::vector<GLubyte> blocks(32);
    GL_EXTENSION(glGetCompressedTexImageARB)(GL_TEXTURE_2D, 0, blocks.data());
    return blocks;
  };
  const Picture before = draw();
  // Two empty pictures would compare equal further down and prove nothing.
  EXPECT_FALSE(shows_only(before, black));
  const std::vector<GLubyte> blocks = compress();

  // draw() and compress() have changed the attenuation, the point size and the bound texture. A
  // new context brings the defaults back before the snapshot is taken.
  start({.double_buffered = true, .stencil_bits = 8});
  StateSnapshot expected = snapshot_state();
  const auto expect = [&](GLenum name, double value) {
    const auto answer = std::ranges::find(expected, name, &StateSnapshot::value_type::first);
    // Keeps the line below from dereferencing the end. ASSERT_NE returns from this lambda alone,
    // so the test itself goes on.
    ASSERT_NE(answer, expected.end()) << std::hex << name;
    answer->second = {value};
  };
  expect(GL_POINT_FADE_THRESHOLD_SIZE_EXT, 4);
  expect(GL_TEXTURE_COMPRESSION_HINT_ARB, GL_NICEST);
  point_parameter(GL_POINT_FADE_THRESHOLD_SIZE_EXT, {4});
  glHint(GL_TEXTURE_COMPRESSION_HINT_ARB, GL_NICEST);
  // This has to come before the next draw() and compress(), which change state that `expected`
  // doesn't allow for.
  EXPECT_TRUE(same_state(snapshot_state(), expected));
  EXPECT_TRUE(same_picture(draw(), before));
  EXPECT_EQ(compress(), blocks);
}

TEST_F(State, AListStoresTheSameWhenItRuns) {
  for (const Setter& setter : setters) {
    if (!setter.recorded) continue;
    SCOPED_TRACE(testing::Message() << std::hex << setter.name);
    glNewList(1, GL_COMPILE);
    setter.set();
    glEndList();
    // GL_COMPILE records without running, so the old value must hold until glCallList().
    EXPECT_TRUE(same_numbers(get_floats(setter.name), setter.initial, 1e-7));
    // One of the rows moves the list base to 12, but glCallList() doesn't add the base, so it
    // still finds list 1.
    glCallList(1);
    EXPECT_TRUE(same_numbers(get_floats(setter.name), setter.changed, 1e-7));
  }
}

TEST_F(State, EachCapabilityHasABitOfItsOwn) {
  for (const Switch& row : switches) {
    for (GLenum name : row.names) {
      StateSnapshot expected = snapshot_state();
      // A reference into `expected`, so the assignment below edits the snapshot itself. Flips stay
      // in force through the loop, hence a new snapshot for each name. If two capabilities shared
      // a bit, a second answer would change and the comparison fail.
      Numbers& value = std::ranges::find(expected, name, &StateSnapshot::value_type::first)->second;
      EXPECT_EQ(value, Numbers{double(name == GL_DITHER)});
      value = {1 - value[0]};
      toggle(name);
      EXPECT_TRUE(same_state(snapshot_state(), expected));
    }
  }
  glEnable(GL_NORMAL_ARRAY);
  // Plain glEnable() takes GL_NORMAL_ARRAY but refuses this one, as the table of bad arguments
  // below expects.
  glEnableClientState(GL_FOG_COORDINATE_ARRAY_EXT);
  EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY) && glIsEnabled(GL_FOG_COORDINATE_ARRAY_EXT) && !glIsEnabled(GL_COLOR_ARRAY));
}

TEST_F(State, QueriesConvertByTheKindOfValue) {
  constexpr double one = INT_MAX;
  glColor4f(1, 0, 0, 1);
  glLineWidth(2.5);
  glPolygonOffset(-2.5, 0.25);
  glLightiv(GL_LIGHT1, GL_DIFFUSE, std::array{INT_MIN, 0, INT_MAX, 0}.data());
  glListBase(0xFFFFFFFE);
  // Colours scale so that 1.0 becomes INT_MAX, while other floats are rounded, halves away from
  // zero: 2.5 to 3 and -2.5 to -3. The list base is unsigned, and 0xFFFFFFFE comes back as -2, the
  // same bits.
  EXPECT_EQ(get_integers(GL_CURRENT_COLOR), (Numbers{one, 0, 0, one}));
  EXPECT_EQ(get_integers(GL_LINE_WIDTH), Numbers{3});
  EXPECT_EQ(get_integers(GL_POLYGON_OFFSET_FACTOR), Numbers{-3});
  EXPECT_EQ(get_integers(GL_LIST_BASE), Numbers{-2});
  EXPECT_EQ(get_booleans(GL_POLYGON_OFFSET_UNITS), Numbers{1});
  EXPECT_EQ(get_doubles(GL_MAX_VIEWPORT_DIMS), (Numbers{2048, 2048}));
  EXPECT_EQ(answer_of<GLfloat>([](GLfloat* out) { glGetLightfv(GL_LIGHT1, GL_DIFFUSE, out); }), (Numbers{-1, 0, 1, 0}));
}

// Those kept in the buffers' units, too, give 1.0 as the largest integer and a half as half of it.
TEST_F(State, IntegerColoursFollowOneRule) {
  constexpr double one = INT_MAX, half = INT_MAX / 2;
  const GLfloat colour[] = {1, 0.5f, 0, 1};
  glLightfv(GL_LIGHT0, GL_SPECULAR, colour);
  glMaterialfv(GL_FRONT, GL_EMISSION, colour);
  glFogfv(GL_FOG_COLOR, colour);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, colour);
  // 128 / 255 is a little more than a half, so the raster colour needs an expected number of its
  // own. glRasterPos2i() takes over the current colour and has to follow this call.
  glColor4ub(255, 128, 0, 255);
  glRasterPos2i(0, 0);
  const Numbers expected{one, half, 0, one};
  EXPECT_EQ(answer_of<GLint>([](GLint* out) { glGetLightiv(GL_LIGHT0, GL_SPECULAR, out); }), expected);
  EXPECT_EQ(answer_of<GLint>([](GLint* out) { glGetLightiv(GL_LIGHT0, GL_DIFFUSE, out); }), Numbers(4, one));
  EXPECT_EQ(answer_of<GLint>([](GLint* out) { glGetMaterialiv(GL_FRONT, GL_EMISSION, out); }), expected);
  for (GLenum name : {GL_FOG_COLOR, GL_LIGHT_MODEL_AMBIENT}) EXPECT_EQ(get_integers(name), expected) << name;
  EXPECT_EQ(get_integers(GL_CURRENT_RASTER_COLOR), (Numbers{one, std::floor(128 / 255.0 * one), 0, one}));
  EXPECT_EQ(get_floats(GL_FOG_COLOR), (Numbers{1, 0.5, 0, 1}));
}

// By its sign bit and its size: a NaN with the sign clear is full, with the sign set none.
TEST_F(State, AFloatColourTakesANaNByItsSign) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const GLfloat given[] = {nan, -nan, std::numeric_limits<float>::infinity(), 1};
  const std::pair<const char*, std::function<void()>> forms[] = {
      {"generic", [&] { glColor4d(given[0], given[1], given[2], given[3]); }},
      {"for the material",
       [&] {
         // While this is on, the colour has to reach the material as well, and the current colour
         // must still come out the same.
         glEnable(GL_COLOR_MATERIAL);
         glColor4fv(given);
         glDisable(GL_COLOR_MATERIAL);
       }},
  };
  for (const auto& [name, give] : forms) {
    // A known colour first, so that a form that stored nothing would leave 9 / 255 behind and
    // fail.
    glColor3ub(9, 9, 9);
    give();
    EXPECT_EQ(get_floats(GL_CURRENT_COLOR), (Numbers{1, 0, 1, 1})) << name;
    glClear(GL_COLOR_BUFFER_BIT);
    glRecti(0, 0, 64, 64);
    EXPECT_TRUE(shows_only(picture(), {255, 0, 255})) << name;
  }
}

// An application's record may put a vector at any address. Each vector form, from a misaligned one, keeps what the
// form with separate arguments keeps.
TEST_F(State, VectorFormsKeepWhatTheSeparateFormsKeep) {
  // One byte more than four floats need. The array is aligned to 8, so adding 1 is sure to give an
  // odd address.
  alignas(8) std::array<uint8_t, 1 + 4 * sizeof(GLfloat)> record{};
  uint8_t* const misaligned = record.data() + 1;
  const auto given = [&](auto... values) {
    // The values must share one type, or std::array can't deduce its own. memcpy() then writes
    // them bytewise, which needs no alignment.
    const std::array components{values...};
    std::memcpy(misaligned, components.data(), sizeof components);
  };
  const auto floats = [&] { return reinterpret_cast<const GLfloat*>(misaligned); };
  // A vertex has no current value to query, so a point drawn in feedback mode reports its
  // position, colour and texture coordinates.
  const auto vertex_of = [](const std::function<void()>& vertex) {
    return feedback_of(GL_4D_COLOR_TEXTURE, [&] {
      glBegin(GL_POINTS);
      vertex();
      glEnd();
    });
  };
  struct Case {
    const char* name;
    GLenum query;  // 0 for a vertex, which feedback reports
    std::function<void()> separate, vector;
  };
  // Both forms in a row must get equal numbers. 3e-39 lies below the smallest normal float, about
  // 1.2e-38, so a copy that flushed it to zero would be caught.
  const Case cases[] = {
      {"glColor3ubv", GL_CURRENT_COLOR, [] { glColor3ub(10, 200, 30); },
       [&] { given(GLubyte(10), GLubyte(200), GLubyte(30)), glColor3ubv(misaligned); }},
      {"glColor4ubv", GL_CURRENT_COLOR, [] { glColor4ub(250, 1, 128, 7); },
       [&] { given(GLubyte(250), GLubyte(1), GLubyte(128), GLubyte(7)), glColor4ubv(misaligned); }},
      {"glTexCoord1fv", GL_CURRENT_TEXTURE_COORDS, [] { glTexCoord1f(-0.5f); },
       [&] { given(-0.5f), glTexCoord1fv(floats()); }},
      {"glTexCoord2fv", GL_CURRENT_TEXTURE_COORDS, [] { glTexCoord2f(0.25f, 3e-39f); },
       [&] { given(0.25f, 3e-39f), glTexCoord2fv(floats()); }},
      {"glTexCoord3fv", GL_CURRENT_TEXTURE_COORDS, [] { glTexCoord3f(1, -2, 1e30f); },
       [&] { given(1.0f, -2.0f, 1e30f), glTexCoord3fv(floats()); }},
      {"glTexCoord4fv", GL_CURRENT_TEXTURE_COORDS, [] { glTexCoord4f(1, 2, 3, 4); },
       [&] { given(1.0f, 2.0f, 3.0f, 4.0f), glTexCoord4fv(floats()); }},
      {"glVertex2fv", 0, [] { glVertex2f(20.5f, 30.25f); }, [&] { given(20.5f, 30.25f), glVertex2fv(floats()); }},
      {"glVertex3fv", 0, [] { glVertex3f(20.5f, 30.25f, 0.75f); },
       [&] { given(20.5f, 30.25f, 0.75f), glVertex3fv(floats()); }},
      {"glVertex4fv", 0, [] { glVertex4f(41, 60.5f, -1, 2); },
       [&] { given(41.0f, 60.5f, -1.0f, 2.0f), glVertex4fv(floats()); }},
  };
  // These values differ from what the cases store, so a component left untouched shows up:
  // glTexCoord1fv() must also set t, r and q to 0, 0 and 1.
  const auto reset = [] {
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    glTexCoord4f(9, 8, 7, 6);
  };
  for (const Case& c : cases) {
    reset();
    if (!c.query) {
      const Numbers expected = vertex_of(c.separate);
      ASSERT_FALSE(expected.empty()) << c.name;
      EXPECT_EQ(vertex_of(c.vector), expected) << c.name;
      continue;
    }
    c.separate();
    const Numbers expected = get_floats(c.query);
    // Without this second reset the values of the separate form would still be current and hide a
    // vector form that did nothing.
    reset();
    c.vector();
    EXPECT_EQ(get_floats(c.query), expected) << c.name;
  }
}

TEST_F(State, ABadArgumentRecordsItsErrorAndChangesNothing) {
  // Static, so that the lambdas made by SET can name it without a capture.
  static GLfloat out[16];
  // Where a row has two errors, the first must stay: glEnable(0) may not replace the underflow
  // from glPopMatrix(). Between glBegin() and glEnd() five state commands are refused, and none
  // may leave a trace. The rows that end in GL_OUT_OF_MEMORY expect the same of a failed
  // allocation, also when the command addresses both faces.
  const std::pair<GLenum, void (*)()> cases[] = {
      {GL_INVALID_ENUM, SET(glEnable(GL_LIGHT7 + 1))},
      {GL_INVALID_ENUM, SET(glEnable(GL_FOG_COORDINATE_ARRAY_EXT))},
      {GL_INVALID_ENUM, SET(glEnableClientState(GL_FOG))},
      {GL_INVALID_ENUM, SET(glIsEnabled(0))},
      {GL_INVALID_ENUM, SET(glAlphaFunc(GL_ALWAYS + 1, 0.5))},
      {GL_INVALID_ENUM, SET(glBlendFunc(GL_SRC_COLOR, GL_ONE))},
      {GL_INVALID_ENUM, SET(glBlendFunc(GL_ZERO, GL_DST_COLOR))},
      {GL_INVALID_ENUM, SET(glStencilOp(GL_INCR, GL_KEEP, GL_ONE))},
      {GL_INVALID_ENUM, SET(glPolygonMode(GL_LEFT, GL_LINE))},
      {GL_INVALID_ENUM, SET(glHint(GL_FOG, GL_NICEST))},
      {GL_INVALID_ENUM, SET(glFogf(GL_FOG_COLOR, 1))},
      {GL_INVALID_ENUM, SET(glFogi(GL_FOG_MODE, GL_FOG))},
      {GL_INVALID_ENUM, SET(glLightf(GL_LIGHT0, GL_POSITION, 1))},
      {GL_INVALID_ENUM, SET(glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL_EXT, 1))},
      {GL_INVALID_ENUM, SET(glMaterialf(GL_FRONT, GL_INDEX_SHIFT, 1))},
      {GL_INVALID_ENUM, SET(glMateriali(GL_FRONT, GL_INDEX_SHIFT, 1))},
      {GL_INVALID_ENUM, SET(glMaterialfv(GL_BACK, GL_INDEX_OFFSET, Floats{2}.data()))},
      {GL_INVALID_ENUM, SET(glGetMaterialfv(GL_FRONT, GL_INDEX_SHIFT, out))},
      {GL_INVALID_ENUM, SET(glColorMaterial(GL_FRONT, GL_SHININESS))},
      {GL_INVALID_ENUM, SET(glClipPlane(GL_CLIP_PLANE0 - 1, Numbers{1, 1, 1, 1}.data()))},
      {GL_INVALID_ENUM, SET(glGetClipPlane(GL_CLIP_PLANE5 + 1, Numbers(4).data()))},
      {GL_INVALID_ENUM, SET(glGetClipPlane(GL_CLIP_PLANE0 - 1, Numbers(4).data()))},
      {GL_INVALID_ENUM, SET(glGetMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, out))},
      {GL_INVALID_ENUM, SET(glMap1f(GL_MAP2_VERTEX_3, 0, 1, 3, 2, out))},
      {GL_INVALID_VALUE, SET(glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 31, out))},
      {GL_INVALID_VALUE, SET(glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 1, 0, 1, 2, 2, out))},
      {GL_INVALID_VALUE, SET(glMapGrid1f(0, 2, 3))},
      {GL_INVALID_VALUE, SET(glPointSize(0))},
      {GL_INVALID_VALUE, SET(glLineWidth(NAN))},
      {GL_INVALID_VALUE, SET(glFogf(GL_FOG_DENSITY, -1))},
      {GL_INVALID_VALUE, SET(glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 90.5))},
      {GL_INVALID_VALUE, SET(glMaterialf(GL_FRONT, GL_SHININESS, 129))},
      {GL_INVALID_VALUE, SET(glViewport(1, 1, -1, 1))},
      {GL_INVALID_VALUE, SET(glScissor(1, 1, 1, -1))},
      {GL_INVALID_VALUE, SET(glFrustum(-1, 1, -1, 1, 0, 1))},
      {GL_INVALID_VALUE, SET(glOrtho(1, 1, -1, 1, 0, 1))},
      {GL_INVALID_VALUE, SET(glClear(0x8000))},
      {GL_INVALID_OPERATION, SET(glDrawBuffer(GL_AUX0))},
      {GL_INVALID_OPERATION, SET(glAccum(GL_LOAD, 1))},
      {GL_INVALID_OPERATION, SET(glRenderMode(GL_SELECT))},
      {GL_INVALID_OPERATION, SET(glBegin(GL_POINTS); glEnable(GL_FOG); glDepthFunc(GL_NEVER); glScalef(2, 2, 2);
                                 glPushAttrib(0); glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 5); glEnd())},
      {GL_STACK_UNDERFLOW, SET(glPopMatrix(); glEnable(0))},
      {GL_STACK_UNDERFLOW, SET(glPopAttrib())},
      {GL_STACK_UNDERFLOW, SET(glPopClientAttrib())},
      {GL_INVALID_ENUM, SET(glHint(GL_TEXTURE_COMPRESSION_HINT_ARB, GL_FOG))},
      {GL_INVALID_ENUM, SET(GL_EXTENSION(glPointParameterfEXT)(GL_DISTANCE_ATTENUATION_EXT, 2))},
      {GL_OUT_OF_MEMORY, SET(zsim_fail_allocation(1); glPushAttrib(GL_ALL_ATTRIB_BITS))},
      {GL_OUT_OF_MEMORY, SET(zsim_fail_allocation(1); glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 7))},
      {GL_OUT_OF_MEMORY, SET(zsim_fail_allocation(1); glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 7))},
  };
  const StateSnapshot before = snapshot_state();
  for (const auto& row : cases) {
    SCOPED_TRACE(&row - cases);
    row.second();
    // Reading the error also clears it, so the next row starts without one. The single snapshot
    // above serves for all rows because none may change anything.
    EXPECT_EQ(glGetError(), row.first);
    EXPECT_TRUE(same_state(snapshot_state(), before));
  }
}

TEST_F(State, AGroupComesBackFromAPushAloneAndWithAllOthers) {
  const StateSnapshot initial = snapshot_state();
  for (GLbitfield mask = GL_CURRENT_BIT; mask <= GL_SCISSOR_BIT; mask <<= 1) {
    SCOPED_TRACE(mask);
    // Its pop at the end of the round undoes what the inner steps changed, so the next mask starts
    // from `initial` again. `outer` is taken after this push because the stack's depth is part of
    // a snapshot.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    const StateSnapshot outer = snapshot_state();
    glPushAttrib(mask);
    change_groups(mask);
    glPopAttrib();
    EXPECT_TRUE(same_state(snapshot_state(), outer));

    // A pop leaves the other groups alone: the polygon stipple's enable belongs to the polygon group, not to the
    // stipple's.
    const GLbitfield others = GL_ALL_ATTRIB_BITS & ~(mask | GL_ENABLE_BIT);
    // The enable group shares its flags with the other groups, so popping it would rightly undo
    // their switches; it has no place in this half.
    if (mask != GL_ENABLE_BIT) {
      glPushAttrib(mask);
      change_groups(others);
      StateSnapshot changed = snapshot_state();
      // The snapshot was taken with two pushes outstanding. After the pop one remains, so the
      // expected depth is 1.
      std::ranges::find(changed, GL_ATTRIB_STACK_DEPTH, &StateSnapshot::value_type::first)->second = {1};
      glPopAttrib();
      EXPECT_TRUE(same_state(snapshot_state(), changed));
    }
    glPopAttrib();
    EXPECT_TRUE(same_state(snapshot_state(), initial));
  }
}

TEST_F(State, ClientGroupsComeBackFromAPush) {
  const StateSnapshot initial = snapshot_state();
  // This group goes in first and so comes out last: the first pop restores the arrays and leaves
  // GL_PACK_SKIP_ROWS at 3, the second restores that too.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  EXPECT_EQ(get_integers(GL_CLIENT_ATTRIB_STACK_DEPTH), Numbers{2});
  glPixelStorei(GL_PACK_SKIP_ROWS, 3);
  // `initial` merely lends an address that isn't null. Nothing is drawn here, so no vertex is read
  // from it.
  glInterleavedArrays(GL_T2F_C4UB_V3F, 32, &initial);
  glPopClientAttrib();
  void* pointer = &pointer;
  glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
  EXPECT_EQ(pointer, nullptr);
  EXPECT_EQ(get_integers(GL_PACK_SKIP_ROWS), Numbers{3});
  EXPECT_EQ(get_integers(GL_CLIENT_ATTRIB_STACK_DEPTH), Numbers{1});
  glPopClientAttrib();
  EXPECT_TRUE(same_state(snapshot_state(), initial));
  EXPECT_EQ(get_integers(GL_CLIENT_ATTRIB_STACK_DEPTH), Numbers{0});
}

TEST_F(State, TheNextDrawUsesWhatAPopBroughtBack) {
  const auto draw = [&] {
    draw_box({8, 8, 40, 40}, yellow, 0.5);
    return picture();
  };
  struct Case {
    GLbitfield group;
    void (*change)();
    // Runs before the push, so what it sets belongs to the state that the pop must bring back.
    void (*prepare)() = [] {};
  };
  // A change has to alter the picture of the box, so some rows prepare the ground. GL_NORMALIZE
  // needs lighting and a normal of length 0.5 to show. Dropping the offset of -5000 units shows
  // because the box passes the depth test against 0.24 only when it is pulled nearer.
  const Case cases[] = {
      {GL_FOG_BIT, SET(glFogf(GL_FOG_DENSITY, 9); glEnable(GL_FOG))},
      {GL_TRANSFORM_BIT, SET(glClipPlane(GL_CLIP_PLANE2, Numbers{1, 0, 0, -20}.data()); glEnable(GL_CLIP_PLANE2))},
      {GL_COLOR_BUFFER_BIT, SET(glColorMask(1, 0, 1, 1))},
      {GL_POLYGON_BIT, SET(glPolygonMode(GL_FRONT, GL_LINE))},
      {GL_VIEWPORT_BIT, SET(glViewport(5, 5, 20, 20))},
      {GL_SCISSOR_BIT, SET(glScissor(0, 0, 20, 20); glEnable(GL_SCISSOR_TEST))},
      {GL_ENABLE_BIT, SET(glEnable(GL_LIGHTING))},
      {GL_LIGHTING_BIT, SET(glEnable(GL_COLOR_MATERIAL); glEnable(GL_LIGHTING))},
      {GL_TRANSFORM_BIT, SET(glEnable(GL_NORMALIZE)),
       SET(glEnable(GL_LIGHTING); glEnable(GL_LIGHT0); glNormal3f(0, 0, 0.5))},
      {GL_POLYGON_BIT, SET(glPolygonOffset(0, 0); glDisable(GL_POLYGON_OFFSET_FILL)),
       SET(glEnable(GL_DEPTH_TEST); glClearDepth(0.24); glPolygonOffset(0, -5000); glEnable(GL_POLYGON_OFFSET_FILL))},
      {GL_TEXTURE_BIT, SET(glBindTexture(GL_TEXTURE_2D, 3); use_quartered_texture())},
      {GL_TEXTURE_BIT, SET(glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP)),
       SET(use_quartered_texture(); glEnable(GL_TEXTURE_GEN_S); glTexGenfv(GL_S, GL_EYE_PLANE, Floats{0.02}.data()))},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(&row - cases);
    start();
    row.prepare();
    clear_to(black);
    const Picture before = draw();
    clear_to(black);
    glPushAttrib(row.group);
    row.change();
    // More than a check that the change is visible: this draw makes the renderer use the changed
    // state. The last draw then fails if the pop restored the queries' answers but not what
    // drawing works from.
    EXPECT_FALSE(same_picture(draw(), before));
    glPopAttrib();
    clear_to(black);
    EXPECT_TRUE(same_picture(draw(), before));
  }
}

TEST_F(State, APopSwitchesTheColourEntries) {
  glEnable(GL_COLOR_MATERIAL);
  glPushAttrib(GL_LIGHTING_BIT);
  glDisable(GL_COLOR_MATERIAL);
  glPopAttrib();
  // With GL_COLOR_MATERIAL back on, this must write the material again. By default it tracks the
  // ambient and diffuse colours of both faces, so the back face can be asked, and the 2 is kept
  // unclamped.
  glColor3f(0.25, 0.5, 2);
  EXPECT_EQ(answer_of<GLfloat>([](GLfloat* out) { glGetMaterialfv(GL_BACK, GL_DIFFUSE, out); }),
            (Numbers{0.25, 0.5, 2, 1}));
}

TEST_F(State, TheAccumulationBufferIsAcceptedAndNeverUsed) {
  start({.accum_bits = 32});
  clear_to(red);
  // If the buffer were in use, GL_RETURN would put this green over the red.
  glClearAccum(0, 1, 0, 1);
  glClear(GL_ACCUM_BUFFER_BIT);
  glAccum(GL_RETURN, 1);
  EXPECT_TRUE(shows_only(picture(), red));
}

TEST_F(State, FinishSubmitsWithoutWaiting) {
  draw_box({0, 0, 4, 4}, red);
  glFlush();
  // Leaves work pending after the flush, so that glFinish() has something to submit. The counters
  // are read after it, and the difference of 1 is due to glFinish() alone.
  draw_box({0, 0, 4, 4}, red);
  const unsigned submissions = zsim::request_count(request::submit), waits = zsim::request_count(request::wait_idle);
  glFinish();
  EXPECT_EQ(zsim::request_count(request::submit), submissions + 1);
  EXPECT_EQ(zsim::request_count(request::wait_idle), waits);
}

TEST_F(State, StacksAreAsDeepAsTheirLimitsSay) {
  const auto pushes = [](auto push) {
    int count = 0;
    // Counts the pushes before the first error, which glGetError() also clears for the next stack.
    // The bound of 100 ends the loop should a stack never report an overflow.
    for (push(); glGetError() == GL_NO_ERROR && count < 100; push()) ++count;
    return count;
  };
  EXPECT_EQ(pushes([] { glPushAttrib(GL_ALL_ATTRIB_BITS); }), 16);
  EXPECT_EQ(pushes([] { glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT); }), 16);
  for (const auto& [mode, depth] : {std::pair{GL_MODELVIEW, 32}, {GL_PROJECTION, 2}, {GL_TEXTURE, 10}}) {
    glMatrixMode(mode);
    // A matrix stack starts with one matrix on it, so a depth of 32 takes 31 pushes. The attribute
    // stacks above start empty and take the full 16.
    EXPECT_EQ(pushes(glPushMatrix), depth - 1);
    // The names of the three depth queries follow one another in the same order as the matrix
    // modes, so the distance from GL_MODELVIEW picks the right one.
    EXPECT_EQ(get_integers(GL_MODELVIEW_STACK_DEPTH + (mode - GL_MODELVIEW)), Numbers{double(depth)});
  }
}

}  // namespace
