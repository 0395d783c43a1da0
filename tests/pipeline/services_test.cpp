// What the pipeline offers display lists and bitmaps.
#include "chip/drawing_lock.h"
#include "chip/raster_points.h"
#include "pipeline/arrays.h"
#include "pipeline/stored_primitive.h"
#include "support/geometry.h"

namespace {

using zephrel::current_context;

// A zigzag strip that overhangs the window, longer than the work arrays begin.
struct StoredStrip {
  // The ramp i / 20 ends at 249 for the last vertex and so still fits a colour byte; a count above
  // 5120 would carry it past 255.
  static constexpr int count = 5000;
  std::vector<zephrel::Vec4> positions, texcoords;
  std::vector<zephrel::Vec3> normals;
  std::vector<zephrel::PackedColor> colors;
  std::vector<GLboolean> edges;

  StoredStrip() {
    for (int i = 0; i < count; ++i) {
      // Halving i as an integer gives two vertices the same x, one at y = 56 and one at y = 8. The
      // last pair lies at 2499 / 32, about 78, well past the 64 columns of the window.
      positions.push_back({float(i / 2) / 32, i % 2 ? 8.0f : 56.0f, 0, 1});
      texcoords.push_back({float(i) / 1000, float(i % 2), 0, 1});
      normals.push_back({0, 0, float(i) / count});
      colors.push_back(zephrel::pack_color(255, i / 20, 255 - i / 20, 255));
      // Vertices 1, 501, 1001 and so on are flagged, all of them odd and therefore on the y = 8
      // side.
      edges.push_back(i % 500 == 1);
    }
  }

  bool operator==(const StoredStrip&) const = default;

  // Hands the arrays over in one call and returns whether the pipeline took them. Without
  // attributes the four optional pointers are null, so colour, normal, texture coordinate and edge
  // flag have to come from the context's current values.
  bool draw(bool with_attributes) const {
    auto given = [=](const auto& array) { return with_attributes ? array.data() : nullptr; };
    return zephrel::draw_stored_primitive(
        current_context(), {GL_QUAD_STRIP, count, zephrel::BatchFormat::position2, positions.data(), given(normals),
                            given(texcoords), given(colors), given(edges), nullptr});
  }

  // Sends the same vertices one command at a time as the reference for draw(). Saving and
  // restoring the current values keeps the last vertex's colour and texture coordinate from
  // leaking into a later draw without attributes, which relies on what the test set.
  void issue(bool with_attributes) const {
    glPushAttrib(GL_CURRENT_BIT);
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i < count; ++i) {
      if (with_attributes) {
        glColor3ub(255, i / 20, 255 - i / 20);
        glNormal3fv(&normals[i].x);
        // Two components are enough, because the stored ones end in 0, 1, which is what GL fills
        // in for the missing pair.
        glTexCoord2fv(&texcoords[i].x);
        glEdgeFlag(edges[i]);
      }
      glVertex2fv(&positions[i].x);
    }
    glEnd();
    glPopAttrib();
  }
};

using StoredPrimitives = GeometryScene;

TEST_F(StoredPrimitives, DrawWhatTheirCommandsWouldAndAreNeverWritten) {
  const StoredStrip strip;
  // The states pile up: nothing is undone between rounds, so the last one is drawn flat, textured,
  // shifted, in lines and lit.
  const std::function<void()> states[] = {
      [] { glShadeModel(GL_FLAT); },
      [] { use_quartered_texture(); },
      [] { glMatrixMode(GL_TEXTURE), glTranslatef(0.5, 0, 0); },
      [] { glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); },
      [] { glEnable(GL_LIGHTING), glEnable(GL_LIGHT0); },
  };
  start();
  // Current values for the runs without attributes. With q = 2 the texture coordinate divides down
  // to s = 0.625.
  glColor3f(1, 0.5, 0.5);
  glTexCoord4f(1.25, 0, 0, 2);
  for (const auto& state : states) {
    state();
    for (bool with_attributes : {true, false}) {
      const Picture stored = picture_of([&] { EXPECT_TRUE(strip.draw(with_attributes)); });
      // Two empty pictures would also match each other, so more than 100 pixels must have been
      // drawn.
      EXPECT_LT(stored.count(black), 64 * 64 - 100);
      EXPECT_TRUE(same_picture(stored, picture_of([&] { strip.issue(with_attributes); }), {1, 4}))
          << "state " << &state - states << ", attributes " << with_attributes;
    }
  }
  // The constructor is deterministic, so a fresh strip shows what the arrays held before the
  // draws.
  EXPECT_TRUE(strip == StoredStrip{});
}

TEST_F(StoredPrimitives, AreDeclinedWithoutHarm) {
  const StoredStrip strip;
  start();
  // Requests a failed allocation, after which the draw has to report false and leave the context
  // usable.
  zsim_fail_allocation(1);
  EXPECT_FALSE(strip.draw(true));
  // The box is 99 wide from x = 8, of which the 64-column window keeps 56.
  EXPECT_TRUE(shows_box(picture_of([] { draw_box({8, 8, 99, 8}, red); }), {8, 8, 56, 8}, red));

  glEnable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  // Lighting alone was accepted in the test above; with colour material tracking the colour array
  // the draw must be refused before a pixel is written.
  EXPECT_TRUE(shows_only(picture_of([&] { EXPECT_FALSE(strip.draw(true)); }), black));
}

TEST_F(Scene, RasterPointsIgnoreTheViewportAndCullingButNotTheScissorOrOtherWindows) {
  const SceneOptions options;
  start(options);
  clear_to(black);
  // Covers the window's columns 40 to 63, where no point may show.
  void* cover = zsim::open_plain_window(options.x + 40, options.y, 24, 64);
  glViewport(0, 0, 8, 8);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT_AND_BACK);
  glPointSize(5);
  glScissor(2, 0, 64, 64);
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_FOG);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glColor3ub(0, 200, 0);
  // The raster position takes the current colour with it, so the red set next must not appear. At
  // depth 0.5 linear fog keeps half of the green, which makes 200 into 100.
  glRasterPos3f(1, 1, -0.5);
  glColor3ub(255, 0, 0);

  zephrel::GLContext* gc = current_context();
  ASSERT_TRUE(zephrel::validate_for_raster_points(gc));
  // The lock ends with this block, before the picture is read. If it could not be taken, nothing
  // would be drawn and the comparison below would fail.
  if (const zephrel::DrawingLock lock{gc}) {
    const zephrel::RasterPoints points{gc, gc->raster_pos.vertex};
    // Runs off both sides of the window on purpose. Row 3 counted from the bottom is row 60 of the
    // picture.
    for (int x = -4; x < 70; x += 2) points.draw(x, 3);
  }
  EXPECT_TRUE(shows(picture(),
                    [](int x, int y) {
                      // Single pixels in even columns, in spite of the point size of 5: the
                      // scissor cuts off those below 2 and the other window those from 40 on.
                      return y == 60 && x % 2 == 0 && x >= 2 && x < 40 ? Rgb{0, 100, 0} : black;
                    },
                    {1}));
  zsim_close_window(cover);
}

TEST_F(Scene, CompiledArrayDrawsRecordFogCoordinatesAndIndices) {
  // Static because the recording lambda must convert to a plain function pointer and so cannot
  // capture.
  static std::vector<float> recorded;
  const GLfloat fog[] = {1, 2}, indices[] = {10, 20}, positions[] = {100, 0, 200, 0};
  const GLubyte order[] = {1, 0};
  start();
  GL_EXTENSION(glFogCoordPointerEXT)(GL_FLOAT, 0, fog);
  glIndexPointer(GL_FLOAT, 0, indices);
  glVertexPointer(2, GL_FLOAT, 0, positions);
  for (GLenum array : {GL_FOG_COORDINATE_ARRAY_EXT, GL_INDEX_ARRAY, GL_VERTEX_ARRAY}) glEnableClientState(array);

  // The vector outlives the test, so a repeated run in the same process would otherwise begin with
  // old values.
  recorded.clear();
  zephrel::DispatchTable& table = current_context()->dispatch.active;
  // One function stands in all three slots and keeps the first component, so the values themselves
  // tell which command was called: tens are indices, hundreds positions.
  table.glFogCoordfvEXT = table.glIndexfv = table.glVertex2fv = [](const GLfloat* v) { recorded.push_back(*v); };
  zephrel::glDrawArrays_save(GL_POINTS, 1, 1);
  zephrel::glDrawElements_save(GL_POINTS, 2, GL_UNSIGNED_BYTE, order);
  // Index, then fog, then position, since the vertex command has to come last. Element 1 comes
  // from the array draw, then elements 1 and 0 from the order given.
  EXPECT_EQ(recorded, (std::vector<float>{20, 2, 200, 20, 2, 200, 10, 1, 100}));
}

}  // namespace
