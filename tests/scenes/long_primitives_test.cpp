// Primitives that take more than one batch.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "support/geometry.h"

namespace {

using LongPrimitives = GeometryScene;
using Numbers = std::vector<int>;

// Divisible by 2 and 3 but not by 4, so GL_QUADS is left with vertices 508 and 509, which must
// make nothing. It also stays below 512, because numbered() puts i / 256 into green as either 0 or
// 255.
constexpr int length = 510;  // three batches

// The vertices of each primitive that OpenGL makes of 0 to length - 1; polygons as fans around their provoking vertex.
std::vector<Numbers> primitives_of(GLenum mode) {
  std::vector<Numbers> all;
  for (int i = 0; i < length; ++i) {
    // The lists are built for each i and mode, even when they hold an index such as -1 at i = 0;
    // the mode and completes tests keep those out of the result.
    auto add = [&](GLenum of, bool completes, std::vector<Numbers> made) {
      if (mode == of && completes) all.insert(all.end(), made.begin(), made.end());
    };
    add(GL_POINTS, true, {{i}});
    add(GL_LINES, i % 2 == 1, {{i - 1, i}});
    add(GL_LINE_STRIP, i > 0, {{i - 1, i}});
    add(GL_LINE_LOOP, true, {{i, (i + 1) % length}});
    add(GL_TRIANGLES, i % 3 == 2, {{i, i - 2, i - 1}});
    // An odd i swaps the two older vertices so that the winding stays the same along the strip: i
    // = 2 gives 2, 0, 1 and i = 3 gives 3, 2, 1. The newest vertex leads because it is the
    // provoking one.
    add(GL_TRIANGLE_STRIP, i > 1, {i % 2 ? Numbers{i, i - 1, i - 2} : Numbers{i, i - 2, i - 1}});
    add(GL_TRIANGLE_FAN, i > 1, {{i, 0, i - 1}});
    add(GL_QUADS, i % 4 == 3, {{i, i - 3, i - 2}, {i, i - 2, i - 1}});
    // Each new pair closes a quad with the pair before it. At i = 3 the outline is 0, 1, 3, 2, so
    // the fan around 3 is 3, 2, 0 and 3, 0, 1.
    add(GL_QUAD_STRIP, i > 2 && i % 2 == 1, {{i, i - 1, i - 3}, {i, i - 3, i - 2}});
    add(GL_POLYGON, i > 1, {{0, i - 1, i}});
  }
  return all;
}

// A zigzag in which every vertex can be told by its place, and by its colour.
Corner numbered(int i) { return {4 + i / 10.0f, i % 2 ? 8.0f : 56.0f, {i % 256, i / 256 * 255, 0}}; }

// Runs counter-clockwise from (60, 32) and doesn't repeat the first corner at the end. A loop or
// polygon closes itself, but a fan around the centre leaves the last sliver open.
Corners circle(int count) {
  Corners corners;
  for (int i = 0; i < count; ++i) {
    const double angle = 2 * std::numbers::pi * i / count;
    corners.push_back({float(32 + 28 * std::cos(angle)), float(32 + 28 * std::sin(angle))});
  }
  return corners;
}

TEST_F(LongPrimitives, EveryModeKeepsItsVerticesWindingAndColours) {
  Corners corners;
  for (int i = 0; i < length; ++i) corners.push_back(numbered(i));
  start();
  const GLfloat none[] = {0, 0, 0, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
  // Emission has to be chosen before GL_COLOR_MATERIAL is enabled, since enabling it at once
  // copies the current colour into whichever material property is selected. The black ambient
  // above adds nothing to it.
  glColorMaterial(GL_FRONT_AND_BACK, GL_EMISSION);
  glEnable(GL_COLOR_MATERIAL);
  // Lit, a vertex's colour is the material that it was given with.
  on_roads({whole_runs, NamedRoad{"lit", GL_LIGHTING}}, [&] {
    for (GLenum mode = GL_POINTS; mode <= GL_POLYGON; ++mode) {
      std::vector<Numbers> reported;
      int wrong_colors = 0, restarts = 0;
      for (const FedPrimitive& primitive : fed_primitives([&] { draw(mode, corners); })) {
        restarts += primitive.token == GL_LINE_RESET_TOKEN;
        reported.emplace_back();
        for (const FedVertex& vertex : primitive.vertices) {
          // Undoes numbered(): x = 7.7 gives vertex 37. Rounding absorbs the float error, and the
          // index read back also says which colour to expect, so 300 must carry red 44 and full
          // green.
          const int i = reported.back().emplace_back(std::lround((vertex.position[0] - 4) * 10));
          wrong_colors += std::abs(vertex.color[0] * 255 - i % 256) > 1.01 || std::lround(vertex.color[1]) != i / 256;
        }
      }
      EXPECT_EQ(reported, primitives_of(mode)) << "mode " << mode;
      EXPECT_EQ(wrong_colors, 0) << "mode " << mode;
      // Separate lines restart the stipple 255 times, a strip or loop just once, and other modes
      // not at all. A reset at a batch boundary would raise the count.
      EXPECT_EQ(restarts, mode == GL_LINES ? length / 2 : mode == GL_LINE_LOOP || mode == GL_LINE_STRIP);
    }
  });
}

TEST_F(LongPrimitives, EveryAttributeCrossesTheSeam) {
  start();
  use_two_sided_highlights();
  use_quartered_texture();
  glEnable(GL_FOG);
  glFogi(GL_FOG_COORDINATE_SOURCE_EXT, GL_FOG_COORDINATE_EXT);
  const auto strip_after = [&](int hidden_vertices) {
    return picture_of([=] {
      glBegin(GL_TRIANGLE_STRIP);
      // Hidden vertices share the place of vertex 0, so their triangles have no area. Their number
      // must be even: 250 keeps the parity of the strip, and with it the winding of the two
      // triangles that show.
      for (int i = -hidden_vertices; i < 4; ++i) {
        // The hidden ones lie on the first that shows, with other attributes.
        const int corner = std::max(i, 0);
        const float value = i < 0 ? 0.9f : 0.2f * i;
        glNormal3f(value, 0, std::sqrt(1 - value * value));
        glTexCoord2f(value, 1 - value);
        GL_EXTENSION(glFogCoordfEXT)(value);
        glVertex2i(4 + corner % 2 * 56, 4 + corner / 2 * 56);
      }
      glEnd();
    });
  };
  // Two-sided lighting picks the front or back colour by winding, so turning the front face over
  // checks both sets of colours.
  for (GLenum front : {GL_CCW, GL_CW}) {
    glFrontFace(front);
    EXPECT_TRUE(same_picture(strip_after(250), strip_after(0))) << front;
  }
}

TEST_F(LongPrimitives, AFanKeepsTheMaterialOfItsHub) {
  const GLfloat hub[] = {1, 0, 0, 1}, rim[] = {0, 0, 1, 1};
  start();
  glEnable(GL_LIGHTING);
  const Picture disc = picture_of([&] {
    glBegin(GL_TRIANGLE_FAN);
    glMaterialfv(GL_FRONT, GL_EMISSION, hub);
    glVertex2f(32, 32);
    glMaterialfv(GL_FRONT, GL_EMISSION, rim);
    for (const Corner& corner : circle(length)) glVertex2f(corner.x, corner.y);
    glEnd();
  });
  // The three pixels lie above, left of and below the hub, in parts of the fan far apart in vertex
  // order. Each is about 3.5 of 28 units out, so red should be near 223; a batch that took the
  // rim's material for the hub would show blue.
  for (auto [x, y] : {std::pair{31, 35}, {28, 31}, {32, 28}}) EXPECT_GT(disc.at(x, y).red, 200) << x << ", " << y;
}

TEST_F(LongPrimitives, AnUnfilledPolygonShowsNoSeams) {
  start();
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  const Corners corners = circle(length);
  const Picture loop = picture_of(GL_LINE_LOOP, corners);
  ASSERT_GT(loop.count(white), 150);
  EXPECT_TRUE(same_picture(picture_of(GL_POLYGON, corners), loop));

  // Clipped, it is drawn triangle by triangle, and the cut becomes an edge.
  clip_to(0, 1, 0, -20.5);
  const Picture cut = picture_of(GL_POLYGON, corners);
  // Column 20 is compared with itself and so left unchecked, because the cut draws its own edge
  // there. To its right the picture must equal the loop, which an inner edge of the triangles
  // would spoil.
  EXPECT_TRUE(
      shows(cut, [&](int x, int y) { return x < 20    ? black
                                            : x == 20 ? cut.at(x, y)
                                                      : loop.at(x, y); }, {0, 2}));

  glDisable(GL_CLIP_PLANE0);
  glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
  // Each corner must give one point, so a corner repeated to start another batch may not be
  // reported twice.
  EXPECT_EQ(fed_primitives([&] { draw(GL_POLYGON, corners); }).size(), size_t{length});
}

TEST_F(LongPrimitives, APolygonKeepsItsFaceAlongASideThatFillsTheLastBatch) {
  start();
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glEnable(GL_CULL_FACE);
  for (GLenum front : {GL_CCW, GL_CW}) {
    glFrontFace(front);
    Corners corners = {{8, 32}, {32, front == GL_CW ? 56.0f : 8.0f}};
    // These corners run from x = 56 to 18.625 at the height of the first corner. Triangles made of
    // that corner and two of these have no area, so a batch of them can't tell its own facing, and
    // culling must go by the face found earlier.
    for (int i = 0; i < 300; ++i) corners.push_back({56 - i / 8.0f, 32});
    EXPECT_EQ(fed_primitives([&] { draw(GL_POLYGON, corners); }).size(), corners.size()) << front;
  }
}

TEST_F(LongPrimitives, AStippleRunsOnAcrossBatchesAndClippedSegments) {
  start({.width = 320, .height = 8});
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(1, 0x001F);
  // One pixel a segment, each in a colour of its own, so that no thinning may join them.
  Corners corners;
  for (int x = 0; x <= 300; ++x) corners.push_back({x + 0.25f, 4.5f, {255, 255, 255 - x % 2}});
  // The five low bits of 0x001F light columns 0 to 4 of each 16, then 16 to 20, and so on.
  auto dashes = [](int end) { return [end](int x, int y) { return y == 4 && x < end && x % 16 < 5 ? white : black; }; };
  EXPECT_TRUE(shows(picture_of(GL_LINE_STRIP, corners), dashes(300), {1}));
  // The new end lies outside the 320 pixels of the window. The clipped segment must carry on the
  // pattern from column 300, so its dash falls on 304 to 308.
  corners.push_back({400, 4.5f});
  EXPECT_TRUE(shows(picture_of(GL_LINE_STRIP, corners), dashes(320), {1}));

  // The same row as the base of an outline, whose first batch is whole and whose second is clipped.
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  corners.back().edge = false;
  corners.push_back({0.25f, 7.5f, white, false});
  // The added corner comes first, and its edge flag and that of the corner at x = 400 are off.
  // That hides both edges leading to and from it, leaving the row as the only outline.
  std::rotate(corners.begin(), corners.end() - 1, corners.end());
  const Picture outline = picture_of(GL_POLYGON, corners);
  EXPECT_TRUE(shows(outline, [&](int x, int y) { return x > 317 ? outline.at(x, y) : dashes(320)(x, y); }, {1}));
}

}  // namespace
