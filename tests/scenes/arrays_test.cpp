// Vertex arrays, locked and unlocked, held against the immediate commands that they stand for.
#include <cmath>
#include <cstring>
#include <limits>
#include <list>

#include "support/geometry.h"

namespace {

using Four = std::array<double, 4>;

// Whole numbers, and colours and normals of zeros and ones, so that every type holds them exactly.
struct Element {
  // Components left out of an initialiser are zero. Just the first few of each are used, as the
  // layout's sizes say.
  Four position, color, normal, texcoord, fog, edge;
};

// A strip that overhangs the window on the right.
const std::vector<Element> mesh = {
    {{2, 29, 0, 1}, {1, 1, 1, 1}, {0, 0, 1}, {0, 3, 1, 2}, {0}, {1}},
    {{6, 4, 1, 2}, {1, 1, 0, 0}, {0, 1, 1}, {0, 0, 0, 1}, {1}, {1}},
    {{14, 27, -1, 1}, {0, 1, 1, 1}, {0, 0, 1}, {1, 2, 0, 1}, {0}, {0}},
    {{17, 3, 0, 1}, {1, 1, 1, 1}, {-1, 0, 1}, {2, 0, 1, 2}, {2}, {1}},
    {{40, 30, 0, 1}, {1, 0, 1, 1}, {1, 0, 1}, {3, 2, 0, 1}, {1}, {1}},
    {{37, 1, 0, 1}, {1, 1, 1, 0}, {0, 0, 1}, {3, 0, 0, 1}, {0}, {0}},
};
const std::vector<GLuint> strip_order = {0, 1, 2, 3, 4, 5};
// The triangles of the strip written out, with two corners exchanged in each second one so that
// all keep the strip's winding: 0 1 2, then 2 1 3.
const std::vector<GLuint> triangle_order = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5};

// Size 0 leaves the array disabled.
struct Format {
  GLenum type = GL_FLOAT;
  int size = 0;
};

struct Layout {
  // Positions are on by default because nothing draws without them; the others are off until a
  // test names them.
  Format position{GL_FLOAT, 3}, color{}, normal{}, texcoord{}, fog{}, edge{};
  int gap = 0;  // bytes between elements, and before the first
};

template <class T>
void append(std::vector<uint8_t>& bytes, double value, bool normalised) {
  // An integer colour or normal is a fraction of the type's greatest value, so 1 is stored as 255
  // in a GLubyte and -1 as -127 in a GLbyte. Floating types and plain coordinates are stored as
  // they are.
  const T stored = T(normalised && std::is_integral_v<T> ? value * std::numeric_limits<T>::max() : value);
  bytes.resize(bytes.size() + sizeof(T));
  // Copied as bytes, since a gap of 3 leaves values at addresses that a typed store could not use.
  std::memcpy(&*(bytes.end() - sizeof(T)), &stored, sizeof(T));
}

// Writes the first format.size components; a size of 0 writes nothing, which the interleaved
// formats rely on.
void append(std::vector<uint8_t>& bytes, const Four& values, Format format, bool normalised) {
  // Ordered like the GL constants, which run without a break from GL_BYTE to GL_FLOAT. GL_DOUBLE
  // lies further on and is picked out below.
  constexpr std::array appenders = {append<GLbyte>, append<GLubyte>, append<GLshort>, append<GLushort>,
                                    append<GLint>,  append<GLuint>,  append<GLfloat>};
  for (int i = 0; i < format.size; ++i) {
    (format.type == GL_DOUBLE ? append<GLdouble> : appenders[format.type - GL_BYTE])(bytes, values[i], normalised);
  }
}

// Replaces what an array of this size would not supply with GL's defaults: (14, 27, -1, 1) cut to
// two becomes (14, 27, 0, 1), and a colour cut to three gets alpha 1.
Four first_of(Four values, int size) {
  for (int i = size; i < 4; ++i) values[i] = i == 3;
  return values;
}

// The reference for the array draws. Attributes absent from the layout are not sent, so the
// current values apply to them just as they do to a disabled array.
void draw_immediately(GLenum mode, const std::vector<GLuint>& order, const Layout& layout) {
  glBegin(mode);
  for (GLuint i : order) {
    const Element& e = mesh[i];
    if (layout.color.size) glColor4dv(first_of(e.color, layout.color.size).data());
    if (layout.normal.size) glNormal3dv(e.normal.data());
    if (layout.texcoord.size) glTexCoord4dv(first_of(e.texcoord, layout.texcoord.size).data());
    if (layout.fog.size) GL_EXTENSION(glFogCoorddEXT)(e.fog[0]);
    if (layout.edge.size) glEdgeFlag(e.edge[0]);
    // The position goes last, since it is the command that completes a vertex with the values set
    // before it.
    glVertex4dv(first_of(e.position, layout.position.size).data());
  }
  glEnd();
}

// Locks the range that covers exactly the mesh, so layouts described by point_at may be drawn in
// full.
void lock() { GL_EXTENSION(glLockArraysEXT)(0, mesh.size()); }
void unlock() { GL_EXTENSION(glUnlockArraysEXT)(); }

// Narrows the order to Index. The type passed must be the GL name of Index, or the draw would read
// the indices at the wrong width.
template <class Index>
void draw_indexed(GLenum mode, GLenum type, const std::vector<GLuint>& order) {
  const std::vector<Index> indices(order.begin(), order.end());
  glDrawElements(mode, indices.size(), type, indices.data());
}

void draw_triangles() { draw_indexed<GLuint>(GL_TRIANGLES, GL_UNSIGNED_INT, triangle_order); }

// Textures and rounding differ a little between the ways of computing the same thing.
constexpr Tolerance alike{2, 3};

class Arrays : public GeometryScene {
 protected:
  void start_small(ZsimProcessor processor = ZSIM_CPU_SSE) {
    start({.processor = processor, .width = 32, .height = 32});
    use_quartered_texture();
    glEnable(GL_BLEND);
    // Scales colour by its own alpha, so that a wrong alpha changes the picture.
    glBlendFunc(GL_SRC_ALPHA, GL_ZERO);
    glEnable(GL_LIGHT0);
    // Without this the fog would follow depth and the fog coordinate array would have no effect.
    glFogi(GL_FOG_COORDINATE_SOURCE_EXT, GL_FOG_COORDINATE_EXT);
  }

  // Builds the client memory for a layout, points GL at it and enables or disables the arrays to
  // match. It may be called again, even while a range is locked, because earlier memory stays in
  // arrays_ until the test ends.
  void point_at(const Layout& layout) {
    // The describe argument hides the differences between the pointer commands: normals and fog
    // coordinates take no size, edge flags neither size nor type.
    auto place = [&](GLenum array, Format format, Four Element::*field, auto describe) {
      (format.size ? glEnableClientState : glDisableClientState)(array);
      // A disabled array keeps its old pointer, which is still valid memory.
      if (!format.size) return;
      std::vector<uint8_t> bytes;
      for (const Element& element : mesh) {
        // The filler is not zero, so that reading with a wrong stride or start gives visibly wrong
        // values.
        bytes.resize(bytes.size() + layout.gap, 0xEE);
        append(bytes, element.*field, format, array == GL_COLOR_ARRAY || array == GL_NORMAL_ARRAY);
      }
      // A copy has no spare capacity, so the sanitizer sees a read past the last element.
      const auto& stored = arrays_.emplace_back(bytes, bytes).first;
      // With no gap the stride is given as 0, which GL takes to mean closely packed. Three floats
      // with a gap of 3 give a stride of 15, starting 3 bytes in.
      describe(format.size, format.type, layout.gap ? bytes.size() / mesh.size() : 0, stored.data() + layout.gap);
    };
    place(GL_VERTEX_ARRAY, layout.position, &Element::position, glVertexPointer);
    place(GL_COLOR_ARRAY, layout.color, &Element::color, glColorPointer);
    place(GL_TEXTURE_COORD_ARRAY, layout.texcoord, &Element::texcoord, glTexCoordPointer);
    place(GL_NORMAL_ARRAY, layout.normal, &Element::normal, [](int, auto... rest) { glNormalPointer(rest...); });
    place(GL_FOG_COORDINATE_ARRAY_EXT, layout.fog, &Element::fog, [](int, auto... rest) {
      GL_EXTENSION(glFogCoordPointerEXT)(rest...);
    });
    place(GL_EDGE_FLAG_ARRAY, layout.edge, &Element::edge,
          [](int, GLenum, auto... rest) { glEdgeFlagPointer(rest...); });
  }

  // Turns on what makes each of the layout's arrays show.
  static void show(const Layout& layout) {
    (layout.normal.size ? glEnable : glDisable)(GL_LIGHTING);
    (layout.texcoord.size ? glEnable : glDisable)(GL_TEXTURE_2D);
    (layout.fog.size ? glEnable : glDisable)(GL_FOG);
    // Edge flags have no effect on filled polygons.
    glPolygonMode(GL_FRONT_AND_BACK, layout.edge.size ? GL_LINE : GL_FILL);
    // Immediate drawing leaves the last vertex's colour current, which would tint the layouts that
    // have no colour array.
    glColor3f(1, 1, 1);
  }

  void TearDown() override {
    // Checked at the end of each test of this fixture, so a write through a client pointer by a
    // draw is noticed whatever the picture looked like.
    for (const auto& [used, original] : arrays_) EXPECT_EQ(used, original) << "an application's array was written";
    GeometryScene::TearDown();
  }

  std::list<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> arrays_;
};

TEST_F(Arrays, EveryTypeSizeAndStrideGivesTheImmediatePictureLockedOrNot) {
  std::vector<Layout> layouts = {
      {.fog = {GL_FLOAT, 1}}, {.fog = {GL_DOUBLE, 1}}, {.normal = {GL_BYTE, 3}}, {.edge = {GL_UNSIGNED_BYTE, 1}}};
  for (GLenum type : {GL_SHORT, GL_INT, GL_FLOAT, GL_DOUBLE}) {
    // Positions need two components at least, so size 1 pairs a two-component position with a
    // one-component texture coordinate.
    for (int size = 1; size <= 4; ++size) layouts.push_back({{type, std::max(size, 2)}, {}, {}, {type, size}});
    layouts.push_back({.normal = {type, 3}});
  }
  for (GLenum type :
       {GL_BYTE, GL_UNSIGNED_BYTE, GL_SHORT, GL_UNSIGNED_SHORT, GL_INT, GL_UNSIGNED_INT, GL_FLOAT, GL_DOUBLE}) {
    for (int size : {3, 4}) layouts.push_back({.color = {type, size}});
  }

  start_small();
  for (size_t i = 0; i < layouts.size(); ++i) {
    Layout layout = layouts[i];
    show(layout);
    // The gap does not matter to immediate drawing, so one reference serves all three gaps.
    const Picture expected = picture_of([&] { draw_immediately(GL_TRIANGLES, triangle_order, layout); });
    // At least 41 of the 1024 pixels must be lit, or an empty picture would pass for a match.
    ASSERT_LT(expected.count(black), 32 * 32 - 40);
    // Closely packed, off the natural alignment of the wider types, and spread out by a whole
    // number of words.
    for (int gap : {0, 3, 8}) {
      SCOPED_TRACE(testing::Message() << "layout " << i << ", gap " << gap);
      layout.gap = gap;
      point_at(layout);
      // The unlocked path is tried with the awkward stride alone; the locked one with all three.
      if (gap == 3) {
        EXPECT_TRUE(same_picture(picture_of(draw_triangles), expected, alike));
      }
      lock();
      EXPECT_TRUE(same_picture(picture_of(draw_triangles), expected, alike)) << "locked";
      // Locking twice is an error, so the range is released before the next layout.
      unlock();
    }
  }
}

TEST_F(Arrays, EveryDrawingCommandGivesTheImmediatePictureInEveryMode) {
  const Layout layout{.color = {GL_UNSIGNED_BYTE, 3}};
  start_small(ZSIM_CPU_3DNOW);
  show(layout);
  point_at(layout);
  // Flat shading shows which vertex gives a primitive its colour, and culling shows its winding; a
  // path that reorders vertices could get either wrong.
  glShadeModel(GL_FLAT);
  glEnable(GL_CULL_FACE);
  // The ten modes have consecutive values, from points to polygons.
  for (GLenum mode = GL_POINTS; mode <= GL_POLYGON; ++mode) {
    SCOPED_TRACE(mode);
    // Once clipped and once whole.
    for (int count : {6, 4}) {
      // The first four vertices reach x = 17 and fit the window of 32; the fifth and sixth lie at
      // 40 and 37.
      const std::vector<GLuint> order(strip_order.begin(), strip_order.begin() + count);
      const Picture expected = picture_of([&] { draw_immediately(mode, order, layout); });
      const std::function<void()> ways[] = {
          [&] { glDrawArrays(mode, 0, count); },
          [&] { draw_indexed<GLubyte>(mode, GL_UNSIGNED_BYTE, order); },
          [&] { draw_indexed<GLushort>(mode, GL_UNSIGNED_SHORT, order); },
          [&] { draw_indexed<GLuint>(mode, GL_UNSIGNED_INT, order); },
          [&] { lock(), draw_indexed<GLuint>(mode, GL_UNSIGNED_INT, order), unlock(); },
          [&] {
            glBegin(mode);
            // Between begin and end the elements are fetched one by one, each taking the place of
            // a colour and a vertex command.
            for (GLuint i : order) glArrayElement(i);
            glEnd();
          },
      };
      for (const auto& way : ways) EXPECT_TRUE(same_picture(picture_of(way), expected)) << "way " << &way - ways;
    }
  }
}

TEST_F(Arrays, TheFourteenInterleavedFormats) {
  // The layouts below list position, colour, normal and texture coordinate in that order, with
  // none for an array that the format lacks.
  const Format bytes{GL_UNSIGNED_BYTE, 4}, none{}, f2{GL_FLOAT, 2}, f3{GL_FLOAT, 3}, f4{GL_FLOAT, 4};
  const std::pair<GLenum, Layout> formats[] = {
      {GL_V2F, {f2}},
      {GL_V3F, {f3}},
      {GL_C4UB_V2F, {f2, bytes}},
      {GL_C4UB_V3F, {f3, bytes}},
      {GL_C3F_V3F, {f3, f3}},
      {GL_N3F_V3F, {f3, none, f3}},
      {GL_C4F_N3F_V3F, {f3, f4, f3}},
      {GL_T2F_V3F, {f3, none, none, f2}},
      {GL_T4F_V4F, {f4, none, none, f4}},
      {GL_T2F_C4UB_V3F, {f3, bytes, none, f2}},
      {GL_T2F_C3F_V3F, {f3, f3, none, f2}},
      {GL_T2F_N3F_V3F, {f3, none, f3, f2}},
      {GL_T2F_C4F_N3F_V3F, {f3, f4, f3, f2}},
      {GL_T4F_C4F_N3F_V4F, {f4, f4, f3, f4}},
  };
  start_small();
  for (const auto& [format, layout] : formats) {
    SCOPED_TRACE(format - GL_V2F);
    std::vector<uint8_t> data;
    for (const Element& element : mesh) {
      // Interleaved formats store texture coordinate, colour, normal and position in this order.
      // The layout's zero sizes drop the parts that a format does not have.
      append(data, element.texcoord, layout.texcoord, false);
      append(data, element.color, layout.color, true);
      append(data, element.normal, layout.normal, true);
      append(data, element.position, layout.position, false);
    }
    show(layout);
    (layout.normal.size && layout.color.size ? glEnable : glDisable)(GL_COLOR_MATERIAL);
    const Picture expected = picture_of([&] { draw_immediately(GL_TRIANGLE_STRIP, strip_order, layout); });
    // Switched on beforehand, so that the command has to turn off the arrays missing from its
    // format as well as turn on those present.
    for (GLenum array : {GL_COLOR_ARRAY, GL_NORMAL_ARRAY, GL_EDGE_FLAG_ARRAY}) glEnableClientState(array);
    glInterleavedArrays(format, 0, data.data());
    EXPECT_FALSE(glIsEnabled(GL_EDGE_FLAG_ARRAY));
    EXPECT_TRUE(same_picture(picture_of([] { glDrawArrays(GL_TRIANGLE_STRIP, 0, 6); }), expected, alike));
    // The triangle list covers the same surface as the strip, so the same picture holds for it.
    EXPECT_TRUE(same_picture(picture_of([] { lock(), draw_triangles(), unlock(); }), expected, alike));
  }
}

// The application breaks its promise here, which is the one way of seeing the cache.
TEST_F(Arrays, ALockedRangeIsTransformedOnce) {
  const GLuint order[] = {0, 1, 2, 3};
  const GLubyte greens[] = {0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0};
  // Reads elements 0 to 3, so a locked range has to contain these four to be of use.
  auto draw_quad = [&] { glDrawElements(GL_QUADS, 4, GL_UNSIGNED_INT, order); };
  start({.width = 32, .height = 32});
  glEnableClientState(GL_VERTEX_ARRAY);
  // A range of 2012 elements is expected to be cached and one of 2013 not. The last two are small
  // enough but leave out an element that the quad uses: 1 to 3 lacks element 0, and 0 to 2 lacks
  // element 3.
  for (auto [first, count, cached] : {std::tuple{0, 2012, true}, {0, 2013, false}, {1, 3, false}, {0, 3, false}}) {
    std::vector<GLfloat> corners = {4, 4, 12, 4, 12, 12, 4, 12};
    std::vector<GLubyte> colors(std::begin(greens), std::end(greens));
    // Filled up to the largest range locked, so that transforming the whole range stays inside the
    // vectors.
    corners.resize(2 * 2013);
    colors.resize(3 * 2013);
    glVertexPointer(2, GL_FLOAT, 0, corners.data());
    glDisableClientState(GL_COLOR_ARRAY);
    GL_EXTENSION(glLockArraysEXT)(first, count);
    // Lets the pipeline transform the positions while the box is still 8 wide.
    draw_quad();
    // Moves the x of vertices 1 and 2 from 12 to 20 behind the lock. Cached positions still give a
    // box 8 wide, and positions read afresh give 16.
    corners[2] = corners[4] = 20;
    glDepthFunc(first + count == 2012 ? GL_LEQUAL : GL_LESS);
    glColorPointer(3, GL_UNSIGNED_BYTE, 0, colors.data());
    // Colours come in after the first draw, so a green box proves that the second draw picked up
    // the new array even when it kept the old positions.
    glEnableClientState(GL_COLOR_ARRAY);
    EXPECT_TRUE(shows_box(picture_of(draw_quad), {4, 4, cached ? 8 : 16, 8}, green)) << first << ", " << count;
    // The vectors die with this round, so the range that refers to them is released first.
    unlock();
  }
}

TEST_F(Arrays, ALockedDrawFollowsEveryChangeOfState) {
  const Layout all{.color = {GL_FLOAT, 3},
                   .normal = {GL_FLOAT, 3},
                   .texcoord = {GL_FLOAT, 2},
                   .fog = {GL_FLOAT, 1},
                   .edge = {GL_UNSIGNED_BYTE, 1}};
  // Static, so that lambdas without captures can pass them to GL.
  static constexpr GLfloat purple[] = {0.6f, 0.2f, 0.9f, 1}, nearby[] = {10, 10, 9, 1}, plane[] = {0.1f, 0, 0, 0};
  // Each builds on the ones before, and changes the picture.
  const std::function<void()> changes[] = {
      [] { glTranslatef(-3, 1, 0); },
      [] { clip_to(0, 1, 0, -6); },
      [] { clip_to(0, 1, 0, -9); },
      [] { glViewport(2, 0, 30, 30); },
      [] { glDisable(GL_TEXTURE_2D); },
      [&] {
        // Replaces the arrays in the middle of the lock with other types and sizes, and drops
        // normals, fog coordinates and edge flags.
        point_at({.position = {GL_SHORT, 2}, .color = {GL_FLOAT, 4}, .texcoord = {GL_INT, 1}});
      },
      [] { glEnable(GL_TEXTURE_2D); },
      [&] { point_at(all); },
      [] { glMatrixMode(GL_TEXTURE), glRotatef(30, 0, 0, 1), glMatrixMode(GL_MODELVIEW); },
      [] { glTexGenfv(GL_S, GL_EYE_PLANE, plane), glEnable(GL_TEXTURE_GEN_S); },
      [] { glTranslatef(2, 0, 0); },
      [] { glTexCoord2f(0, 0.6f), glDisableClientState(GL_TEXTURE_COORD_ARRAY); },
      [] { glTexCoord4f(0, 0.6f, 0, 2); },
      [] { glDisable(GL_TEXTURE_2D); },
      [] { glEnable(GL_FOG); },
      [] {
        // Once the array is disabled, this current value holds for the whole mesh, which lets the
        // following steps change the fog by a single command.
        GL_EXTENSION(glFogCoordfEXT)
        (0.1f), glDisableClientState(GL_FOG_COORDINATE_ARRAY_EXT);
      },
      [] {
        // Changes a current value and no array, so a result kept from the last draw must not be
        // reused.
        GL_EXTENSION(glFogCoordfEXT)
        (0.5f);
      },
      [] { glEnable(GL_LIGHTING); },
      [] { glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, purple); },
      [] { glLightfv(GL_LIGHT0, GL_POSITION, nearby); },
      [] { glEnable(GL_COLOR_MATERIAL); },
      [] { glDisableClientState(GL_COLOR_ARRAY), glColor3f(1, 1, 0); },
      [] { glColor3f(0, 1, 1); },
      [] { glNormal3f(0, 0, 1), glDisableClientState(GL_NORMAL_ARRAY); },
      [] { glNormal3f(0.6f, 0, 0.8f); },
      [] { glDisable(GL_LIGHTING); },
      [] { glColor3f(1, 0, 1); },
      [] { glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); },
      [] { glEdgeFlag(GL_TRUE), glDisableClientState(GL_EDGE_FLAG_ARRAY); },
      [] { glEdgeFlag(GL_FALSE); },
  };

  // The unlocked pictures first, since an unlocked draw empties the cache.
  std::vector<Picture> expected;
  // The first pass collects a picture for each step and the second compares with them by number,
  // so the two must make the same changes in the same order.
  for (bool locked : {false, true}) {
    start_small();
    point_at(all);
    if (locked) lock();
    // Drawn once before the first change, so that the locked pass has something kept that the
    // change can make stale.
    draw_triangles();
    for (const auto& change : changes) {
      // The position in the table, found from the address; this needs the loop to run over
      // references, not copies.
      const size_t step = &change - changes;
      change();
      const Picture drawn = picture_of(draw_triangles);
      if (locked) {
        EXPECT_TRUE(same_picture(drawn, expected[step], alike)) << "step " << step;
      } else {
        // A step that changed nothing would test nothing, so it must differ from its predecessor
        // beyond the tolerance. Testing for step 0 first also keeps back() off an empty vector.
        EXPECT_TRUE(step == 0 || !same_picture(drawn, expected.back(), alike)) << "step " << step << " shows nothing";
        expected.push_back(drawn);
      }
    }
  }
}

// Flags that lie apart are gathered for a locked range, and still hide the diagonal of a quad made of two triangles.
TEST_F(Arrays, ALockedRangeTakesEdgeFlagsAtTheirStride) {
  // A flag belongs to the edge that starts at its corner. Corner 2 hides the way back to corner 0
  // in the first triangle and corner 3 the way to corner 4 in the second; together these are the
  // diagonal.
  const Corners corners = {{4.5, 4.5},   {27.5, 4.5}, {27.5, 27.5, white, false}, {4.5, 4.5, white, false},
                           {27.5, 27.5}, {4.5, 27.5}};
  start({.width = 32, .height = 32});
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  const Picture expected = picture_of(GL_TRIANGLES, corners);
  Corners flagged = corners;
  for (Corner& corner : flagged) corner.edge = true;
  // Shows that the diagonal is visible when it is not hidden, so that the comparisons below can
  // fail.
  ASSERT_FALSE(same_picture(picture_of(GL_TRIANGLES, flagged), expected));

  std::vector<GLfloat> positions;
  std::vector<GLuint> flags, indices;  // each flag in the first byte of a word whose other bytes are set
  for (const Corner& corner : corners) {
    positions.insert(positions.end(), {corner.x, corner.y});
    // On a little-endian machine the lowest byte comes first in memory, so 0x01010100 reads as
    // false and 0x01010101 as true. Stepping by single bytes would find true where false is due.
    flags.push_back(corner.edge ? 0x01010101 : 0x01010100);
    // The size is taken before the push, which gives 0, 1, 2 and so on.
    indices.push_back(indices.size());
  }
  glVertexPointer(2, GL_FLOAT, 0, positions.data());
  glEdgeFlagPointer(sizeof(GLuint), flags.data());
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_EDGE_FLAG_ARRAY);
  GL_EXTENSION(glLockArraysEXT)(0, 6);
  // The second run draws from a range that has already been used once.
  for (int run = 0; run < 2; ++run) {
    EXPECT_TRUE(
        same_picture(picture_of([&] { glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, indices.data()); }), expected))
        << run;
  }
  unlock();
}

TEST_F(Arrays, ALockedRangeSurvivesAMoveAndOtherDrawing) {
  const Layout layout{.position = {GL_INT, 2}, .color = {GL_FLOAT, 3}};
  start_small();
  show(layout);
  point_at(layout);
  lock();
  const Picture expected = picture_of(draw_triangles);
  // Moves the window while the range is locked; the picture inside it must not change.
  zsim::move_window(dc, 100, 43);
  EXPECT_TRUE(same_picture(picture_of(draw_triangles), expected, alike));
  // The plus signs turn the lambdas into function pointers, since a braced list needs elements of
  // one type. The three drawings use no arrays and come between two locked draws.
  for (auto other : {+[] { glRecti(0, 0, 9, 9); }, +[] { glRasterPos2i(1, 1); }, +[] { glVertex2i(1, 1); }}) {
    other();
    EXPECT_TRUE(same_picture(picture_of(draw_triangles), expected, alike));
  }
}

TEST_F(Arrays, IndexedTrianglesAreJoinedIntoStripsThatKeepTheirWinding) {
  constexpr GLuint triangles = 1100;  // more than one strip holds
  std::vector<GLfloat> corners;
  std::vector<GLuint> order;
  // A zigzag from x = 4 to 28: the last i / 2 is 550, and 550 * 48 / 1100 is 24. Even vertices lie
  // at y = 28 and odd ones at y = 4.
  for (GLuint i = 0; i < triangles + 2; ++i)
    corners.insert(corners.end(), {4 + i / 2 * 48.0f / triangles, i % 2 ? 4.f : 28.f});
  // Odd triangles exchange their first two corners, so that 0 1 2 is followed by 2 1 3 and all
  // face the same way.
  for (GLuint i = 0; i < triangles; ++i) order.insert(order.end(), {i + i % 2, i + 1 - i % 2, i + 2});
  order.insert(order.end(), {0, triangles, 1, 0, 1});  // one that faces away, and one that is not complete
  start({.width = 32, .height = 32});
  glEnable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Colours add up, so a pixel covered twice would show 200 and a gap 0. The plain 100 expected
  // below proves that the strips meet without overlap.
  glBlendFunc(GL_ONE, GL_ONE);
  glColor3ub(100, 0, 0);
  glVertexPointer(2, GL_FLOAT, 0, corners.data());
  glEnableClientState(GL_VERTEX_ARRAY);
  for (bool locked : {false, true}) {
    if (locked) GL_EXTENSION(glLockArraysEXT)(0, triangles + 2);
    clear_to(black);
    // Flushed first, so that the clearing is not counted with the draw.
    const uint64_t words = (glFlush(), zsim_counters().words), before = chip_triangles();
    draw_indexed<GLuint>(GL_TRIANGLES, GL_UNSIGNED_INT, order);
    // Of the odd ones at the end, the triangle facing away is counted when unlocked and not when
    // locked, which makes 1101 and 1100. The incomplete one counts in neither.
    EXPECT_EQ(chip_triangles() - before, triangles + !locked);
    // A strip adds one vertex for each further triangle, where separate triangles need three; the
    // limit of 6600 words holds the draw to that saving.
    EXPECT_LT(zsim_counters().words - words, triangles * 6);
    EXPECT_TRUE(shows_box(picture(), {4, 4, 24, 24}, {100, 0, 0}));
  }
}

TEST_F(Arrays, RefusedCommandsChangeNothing) {
  // Static for the sake of the lambdas without captures, which pass it as vertices and as indices
  // alike.
  static constexpr GLfloat data[8] = {};
  // The error expected and the commands that must raise it. The commands run later, after start().
  const std::pair<GLenum, std::function<void()>> cases[] = {
      {GL_INVALID_ENUM, [] { glVertexPointer(3, GL_BYTE, 0, data); }},
      {GL_INVALID_ENUM, [] { glNormalPointer(GL_UNSIGNED_INT, 0, data); }},
      {GL_INVALID_ENUM, [] { glIndexPointer(0xFFFFFFFF, 0, data); }},
      {GL_INVALID_ENUM, [] { glColorPointer(3, GL_2_BYTES, 0, data); }},
      {GL_INVALID_VALUE, [] { glVertexPointer(1, GL_FLOAT, 0, data); }},
      {GL_INVALID_VALUE, [] { glTexCoordPointer(5, GL_FLOAT, 0, data); }},
      {GL_INVALID_VALUE, [] { glEdgeFlagPointer(-1, data); }},
      {GL_INVALID_VALUE,
       [] {
         GL_EXTENSION(glVertexPointerEXT)
         (2, GL_FLOAT, 0, -1, data);
       }},
      {GL_INVALID_ENUM,
       [] {
         GL_EXTENSION(glVertexPointerEXT)
         (2, GL_BYTE, 0, 7, data);
       }},
      {GL_INVALID_ENUM, [] { glInterleavedArrays(GL_V2F - 1, 0, data); }},
      {GL_INVALID_VALUE, [] { glInterleavedArrays(GL_V2F, -1, data); }},
      {GL_INVALID_VALUE, [] { glDrawArrays(GL_POINTS, -1, 1); }},
      {GL_INVALID_ENUM, [] { glDrawArrays(GL_POLYGON + 1, 0, 1); }},
      {GL_INVALID_ENUM, [] { glDrawElements(GL_TRIANGLES, 3, GL_FLOAT, data); }},
      {GL_INVALID_VALUE, [] { glDrawElements(GL_TRIANGLES, -1, GL_UNSIGNED_INT, data); }},
      {GL_INVALID_ENUM, [] { glDrawElements(GL_TRIANGLES, 2, GL_FLOAT, data); }},
      {GL_INVALID_ENUM, [] { glDrawElements(GL_LINES, 0, GL_FLOAT, data); }},
      // Nothing is drawn while the machine is suspended, but the arguments are still looked at.
      {GL_INVALID_ENUM,
       [this] {
         // Suspended for this one call and resumed at once, so that the cases after it run as
         // usual.
         zsim::send_message(dc, WM_POWERBROADCAST, PBT_APMSUSPEND);
         glDrawElements(GL_TRIANGLES, 3, GL_FLOAT, data);
         zsim::send_message(dc, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND);
       }},
      {GL_INVALID_VALUE,
       [this] {
         zsim::send_message(dc, WM_POWERBROADCAST, PBT_APMSUSPEND);
         // Here the type is good and the count is not, so the other of the two checks has to
         // answer.
         glDrawElements(GL_TRIANGLES, -3, GL_UNSIGNED_BYTE, data);
         zsim::send_message(dc, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND);
       }},
      {GL_INVALID_OPERATION, [] { glBegin(GL_POINTS), glDrawArrays(GL_POINTS, 0, 1), glEnd(); }},
      {GL_INVALID_VALUE,
       [] {
         // An empty range cannot be locked. The extension macro and its arguments form one call.
         GL_EXTENSION(glLockArraysEXT)
         (0, 0);
       }},
      {GL_INVALID_OPERATION, unlock},
      {GL_INVALID_OPERATION, [] { lock(), lock(), unlock(); }},
      // Arrays that are enabled but were never described give nothing.
      {GL_NO_ERROR, [] { glEnableClientState(GL_VERTEX_ARRAY), lock(), draw_triangles(), unlock(); }},
  };
  start();
  for (const auto& c : cases) {
    c.second();
    // Reading the error also clears it, so each case starts without one. Where a case has several
    // commands, as in locking twice, the trailing unlock puts things back for the next.
    EXPECT_EQ(glGetError(), c.first) << "case " << &c - cases;
  }
  GLint size, count;
  glGetIntegerv(GL_VERTEX_ARRAY_SIZE, &size);
  glGetIntegerv(GL_VERTEX_ARRAY_COUNT_EXT, &count);
  // The array size is still GL's initial 4, the element count still 0, and not one triangle has
  // reached the chip in the whole test.
  EXPECT_EQ(std::tuple(size, count, chip_triangles()), std::tuple(4, 0, 0));
}

}  // namespace
