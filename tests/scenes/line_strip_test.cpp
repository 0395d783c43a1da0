// Line strips, which reach the chip with fewer segments where that shows nowhere.
#include <cmath>
#include <functional>

#include "support/geometry.h"

namespace {

using LineStrips = GeometryScene;

// Only x and y lack a default, so a test may give a bare position and gets z 0, white and a normal
// along positive z.
struct StripVertex {
  float x, y, z = 0;
  Rgb color = white;
  std::array<float, 3> normal = {0, 0, 1};
};
using StripVertices = std::vector<StripVertex>;

// A vertex takes the colour and normal that are current when glVertex3f is called, so both must be
// set before it. Those of the last vertex stay current afterwards.
void draw(GLenum mode, const StripVertices& vertices) {
  glBegin(mode);
  for (const StripVertex& vertex : vertices) {
    glColor3ub(vertex.color.red, vertex.color.green, vertex.color.blue);
    glNormal3fv(vertex.normal.data());
    glVertex3f(vertex.x, vertex.y, vertex.z);
  }
  glEnd();
}

// The segments of a strip as lines of their own, which nothing merges.
template <class Vertices>
Vertices segments_of(const Vertices& strip) {
  Vertices lines;
  // Vertices a, b, c become a b, b c: n vertices give 2(n - 1). The loop starts at the second
  // vertex, so an empty strip or a single vertex gives no lines.
  for (size_t i = 1; i < strip.size(); ++i) lines.insert(lines.end(), {strip[i - 1], strip[i]});
  return lines;
}

int greener_pixels(const Picture& picture) {
  int greener = 0;
  for (int y = 0; y < picture.height(); ++y) {
    // The comparison adds 0 or 1. It is strict, so black and white pixels, whose red equals their
    // green, do not count.
    for (int x = 0; x < picture.width(); ++x) greener += picture.at(x, y).green > picture.at(x, y).red;
  }
  return greener;
}

// Fifty vertices a pixel apart, each in another colour, fog coordinate or texture coordinate than the one before.
TEST_F(LineStrips, WhatChangesAlongAStraightStripShows) {
  // Linear fog runs from 0 to 1 by default, so coordinate 1 turns a vertex fully green and
  // coordinate 0 leaves it white. That lets greener_pixels see the fog.
  const GLfloat fog_color[] = {0, 1, 0, 1};
  const struct {
    const char* name;
    std::function<void()> setup;
    // Called just before vertex i. A plain function pointer is enough because these lambdas
    // capture nothing, while setup has to hold the fog colour by reference.
    void (*attribute)(int i);
  } cases[] = {
      {"smooth colours", [] {}, [](int i) { glColor3ub(255 - i % 2 * 255, i % 2 * 255, 0); }},
      {"flat colours", [] { glShadeModel(GL_FLAT); }, [](int i) { glColor3ub(255 - i % 2 * 255, i % 2 * 255, 0); }},
      {"fog",
       [&] {
         glEnable(GL_FOG);
         glFogi(GL_FOG_MODE, GL_LINEAR);
         glFogfv(GL_FOG_COLOR, fog_color);
         glFogi(GL_FOG_COORDINATE_SOURCE_EXT, GL_FOG_COORDINATE_EXT);
       },
       [](int i) {
         const auto fog_coord = GL_EXTENSION(glFogCoordfEXT);
         fog_coord(float(i % 2));
       }},
      {"texture", [] { use_quartered_texture(); }, [](int i) { glTexCoord2f(0.25f + i % 2 * 0.5f, 0.25f); }},
  };
  auto strip = [](GLenum mode, void (*attribute)(int i)) {
    // The comma makes the attribute current before its vertex. Every vertex lies on y 32.5, the
    // middle of a pixel row, with x from 6.25 to 55.25.
    auto vertex = [=](int i) { attribute(i), glVertex2f(6.25f + i, 32.5f); };
    glBegin(mode);
    vertex(0);
    for (int i = 1; i < 50; ++i) {
      // Separate lines need each inner vertex twice, with its attribute: 0 1, 1 2, 2 3. A strip
      // shares it, so this line is skipped there.
      if (mode == GL_LINES && i > 1) vertex(i - 1);
      vertex(i);
    }
    glEnd();
  };
  for (const auto& c : cases) {
    start();
    c.setup();
    on_roads({whole_runs, in_software}, [&] {
      const Picture drawn = picture_of([&] { strip(GL_LINE_STRIP, c.attribute); });
      EXPECT_TRUE(same_picture(drawn, picture_of([&] { strip(GL_LINES, c.attribute); }))) << c.name;
      // About half of the 49 segments should lean to green. Without this check two pictures that
      // both missed the change would still count as equal.
      EXPECT_GE(greener_pixels(drawn), 20) << c.name;
    });
    // Fifty vertices make 49 segments, and feedback has to report each of them even though they
    // lie on one line.
    EXPECT_EQ(fed_primitives([&] { strip(GL_LINE_STRIP, c.attribute); }).size(), 49u) << c.name;
  }
}

TEST_F(LineStrips, ALitStripKeepsTheHighlightOfItsMiddleVertex) {
  // With ambient and diffuse black only the highlight is left. The default light shines along z,
  // so the middle normal gets the full highlight, while the end normals get 0.8 to the power 60,
  // almost nothing. One line between the ends would be black.
  const GLfloat dark[] = {0, 0, 0, 1}, shiny[] = {1, 1, 1, 1};
  const StripVertices strip = {
      {8, 32.5f, 0, white, {-0.6f, 0, 0.8f}}, {32, 32.5f, 0, white, {0, 0, 1}}, {56, 32.5f, 0, white, {0.6f, 0, 0.8f}}};
  start();
  glMaterialfv(GL_FRONT, GL_AMBIENT, dark);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, dark);
  glMaterialfv(GL_FRONT, GL_SPECULAR, shiny);
  glMaterialf(GL_FRONT, GL_SHININESS, 60);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  // The second setting keeps the highlight apart from the main colour until after texturing, so it
  // has to survive on that path too.
  for (GLint control : {GL_SINGLE_COLOR_EXT, GL_SEPARATE_SPECULAR_COLOR_EXT}) {
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL_EXT, control);
    on_roads({whole_runs, in_software}, [&] {
      const Picture drawn = picture_of([&] { draw(GL_LINE_STRIP, strip); });
      EXPECT_TRUE(same_picture(drawn, picture_of([&] { draw(GL_LINES, segments_of(strip)); }))) << control;
      EXPECT_GT(drawn.at(32, 32).red, 200) << control;
    });
  }
}

TEST_F(LineStrips, AStripThatTurnsInDepthKeepsItsTurn) {
  // The strip is straight in x and y but not in z, and both ends have the same depth. Joined into
  // one line it would stay at -0.9 and lose the near middle.
  const StripVertices strip = {{8, 32.5f, -0.9f}, {32, 32.5f, 0.9f}, {56, 32.5f, -0.9f}};
  start();
  glEnable(GL_DEPTH_TEST);
  auto behind_a_quad = [&](GLenum mode, const StripVertices& vertices) {
    return picture_of([&] {
      // The box comes first, so that the depth test can hide the far parts of the strip behind it.
      draw_box({0, 0, 64, 64}, blue);
      draw(mode, vertices);
    });
  };
  on_roads({whole_runs, in_software}, [&] {
    const Picture drawn = behind_a_quad(GL_LINE_STRIP, strip);
    EXPECT_TRUE(same_picture(drawn, behind_a_quad(GL_LINES, segments_of(strip))));
    EXPECT_EQ(drawn.at(32, 32), white);
    // At x 12 the strip has climbed only to about z -0.6, still behind the box, whereas at x 32 it
    // has reached 0.9 and lies in front.
    EXPECT_EQ(drawn.at(12, 32), blue);
  });

  const std::vector<FedPrimitive> fed = fed_primitives([&] { draw(GL_LINE_STRIP, strip); });
  // An assertion that stops the test, because the next lines index both segments.
  ASSERT_EQ(fed.size(), 2u);
  // Window depth is (1 - z) / 2, so z 0.9 becomes 0.05. The end of the first segment and the start
  // of the second must both have it.
  EXPECT_NEAR(fed[0].vertices[1].position[2], 0.05, 1e-4);
  EXPECT_NEAR(fed[1].vertices[0].position[2], 0.05, 1e-4);
}

TEST_F(LineStrips, AMeshOfLinesFeedsBackEveryLine) {
  // Four control points of three floats. The u stride of 6 moves x from 4 to 60, and the v stride
  // of 3 moves y likewise.
  const GLfloat patch[] = {4, 4, 0, 4, 60, 0, 60, 4, 0, 60, 60, 0};
  start();
  glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 2, patch);
  glEnable(GL_MAP2_VERTEX_3);
  glMapGrid2f(4, 0, 1, 4, 0, 1);
  // A grid of 4 by 4 cells has five lines each way with four segments on each: 2 * 5 * 4 = 40,
  // although each line is straight.
  EXPECT_EQ(fed_primitives([] { glEvalMesh2(GL_LINE, 0, 4, 0, 4); }).size(), 40u);
}

// Back and forth along ten rows, in colours that change at every vertex: three batches, or one from a list.
TEST_F(LineStrips, ALongStripFromArraysIsDrawnSegmentBySegment) {
  struct ArrayVertex {
    float x, y;
    GLubyte red, green, blue;
  };
  std::vector<ArrayVertex> strip;
  for (int row = 0; row < 10; ++row) {
    for (int i = 0; i < 60; ++i) {
      const int k = int(strip.size());
      // Even rows run right from 2.25 to 61.25 and odd rows run back, so the step to the next row
      // is a short vertical segment. Red and green swap at every vertex, and blue tells the rows
      // apart.
      strip.push_back({row % 2 ? 61.25f - i : 2.25f + i, 4.5f + 6 * row, GLubyte(k % 2 * 255),
                       GLubyte(255 - k % 2 * 255), GLubyte(row * 25)});
    }
  }
  const std::vector<ArrayVertex> lines = segments_of(strip);
  start();
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  auto from_arrays = [&](GLenum mode, const std::vector<ArrayVertex>& vertices) {
    // The pointers lead into the caller's vector, which must stay alive and unchanged until
    // glDrawArrays has read it. They are set at each call because strip and lines are different
    // vectors.
    glVertexPointer(2, GL_FLOAT, sizeof(ArrayVertex), &vertices[0].x);
    glColorPointer(3, GL_UNSIGNED_BYTE, sizeof(ArrayVertex), &vertices[0].red);
    glDrawArrays(mode, 0, GLsizei(vertices.size()));
  };
  // Array elements are read while the list is compiled, so pointing the arrays at other vertices
  // later does not change what the list draws.
  glNewList(1, GL_COMPILE);
  from_arrays(GL_LINE_STRIP, strip);
  glEndList();
  on_roads({whole_runs, in_software}, [&] {
    const Picture segments = picture_of([&] { from_arrays(GL_LINES, lines); });
    EXPECT_TRUE(same_picture(picture_of([&] { from_arrays(GL_LINE_STRIP, strip); }), segments));
    EXPECT_TRUE(same_picture(picture_of([] { glCallList(1); }), segments));
  });
}

TEST_F(LineStrips, ALongStippledStripIsOneStrip) {
  Corners spiral;
  for (int i = 0; i < 2000; ++i) {
    // acos(-1) is pi, so the angle makes five turns while the radius grows from 4 to almost 30,
    // which keeps the spiral inside the 64 pixel window.
    const double angle = 10 * std::acos(-1.0) * i / 2000;
    const float radius = 4 + 26 * float(i) / 2000;
    spiral.push_back({float(32 + radius * std::cos(angle)), float(32 + radius * std::sin(angle))});
  }
  start();
  glEnable(GL_LINE_STIPPLE);
  glNewList(1, GL_COMPILE);
  draw(GL_LINE_STRIP, spiral);
  glEndList();
  for (GLint repeat : {1, 3}) {
    // The stipple is set outside the list, so one recording serves both repeats. The pattern runs
    // on from segment to segment and restarts at glBegin, so a list that split the strip into
    // several would shift the dashes.
    glLineStipple(repeat, 0x0F0F);
    const Picture immediate = picture_of(GL_LINE_STRIP, spiral);
    ASSERT_GT(immediate.count(white), 200);
    EXPECT_TRUE(same_picture(picture_of([] { glCallList(1); }), immediate)) << repeat;
  }
}

}  // namespace
