// Software stands in for the chip: when it must, in the same buffers, and with the same picture.
#include <bit>

#include "support/software.h"

namespace {

using SoftwareAndChip = SoftwareScene;

// Smooth enough that a small difference in where it is sampled makes a small difference in colour.
void load_texture(GLenum min_filter) {
  // Halving 16 down to 1 makes five levels, and the next division gives 0 and ends the loop. Each
  // colour wave runs through one whole period, from about 28 to 228, so the texture also joins
  // smoothly where it repeats. Blue drops by 40 per level and tells the levels apart.
  for (int level = 0, size = 16; size > 0; ++level, size /= 2) {
    std::vector<GLubyte> texels;
    for (int i = 0; i < size * size; ++i) {
      const auto wave = [size](int at) { return 128 + 100 * std::sin((at + 0.5) * 2 * M_PI / size); };
      texels.insert(texels.end(), {GLubyte(wave(i % size)), GLubyte(wave(i / size)), GLubyte(255 - 40 * level), 255});
    }
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
  glEnable(GL_TEXTURE_2D);
}

TEST_F(SoftwareAndChip, SoftwareDrawsWhileAReasonLasts) {
  const std::pair<const char*, void (*)()> reasons[] = {
      {"enable", [] { glEnable(GL_COLOR_LOGIC_OP); }},
      {"blend", [] { glEnable(GL_BLEND), glBlendFunc(GL_SRC_ALPHA_SATURATE, GL_ONE); }},
      {"texture", [] { load_texture(GL_LINEAR), glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND); }},
      {"draw buffer", [] { glDrawBuffer(GL_FRONT_AND_BACK); }},
  };
  start({.double_buffered = true});
  constexpr float opaque_red[] = {1, 0, 0, 1};
  // The blend environment mixes the red fragment with this colour by the texel. Both are red, so
  // the result is red whatever the texture holds.
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, opaque_red);
  for (const auto& [name, arise] : reasons) {
    clear_to(black);
    const uint64_t before = chip_triangles();
    // The reason lasts until the pop. The first box must leave the chip's count alone, and the
    // second, drawn without the reason, must add its two triangles at once. The boxes touch at row
    // 14, so together they show as one of 20 by 20.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    arise();
    draw_box({4, 4, 20, 10}, red);
    glPopAttrib();
    EXPECT_EQ(chip_triangles(), before) << name;
    draw_box({4, 14, 20, 10}, red);
    EXPECT_EQ(chip_triangles(), before + 2) << name;
    // Without destination alpha, the saturating factor is 0.
    const bool invisible = name == std::string("blend");
    EXPECT_TRUE(shows_box(picture(), invisible ? Box{4, 14, 20, 10} : Box{4, 4, 20, 20}, red)) << name;
  }
}

// A surface may move while it is unlocked. The chip's turns lock nothing, so the processor locks what it draws into.
TEST_F(SoftwareAndChip, TheProcessorDrawsOnlyIntoSurfacesThatItHolds) {
  for (bool double_buffered : {false, true}) {
    SCOPED_TRACE(double_buffered);
    start({.double_buffered = double_buffered});
    clear_to(blue);
    draw_box({0, 0, 64, 32}, red);
    // With the stencil test the turn passes from the chip to software, which must find the chip's
    // red and blue in the surface and draw over them.
    glEnable(GL_STENCIL_TEST);
    draw_box({0, 0, 32, 64}, green);
    const std::vector<GLuint> yellow_pixels(4, 0xFF00FFFF);
    glRasterPos2i(60, 60);
    glDrawPixels(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, yellow_pixels.data());
    EXPECT_TRUE(shows(picture(), [](int x, int y) {
      return Box{60, 60, 2, 2}.holds(x, y) ? yellow : x < 32 ? green : y < 32 ? red : blue;
    }));

    // What cannot be held is not drawn, and the next drawing holds it again.
    glDisable(GL_STENCIL_TEST);
    // The chip's turn comes in between, so the software that follows has to lock afresh, and it is
    // that lock which is refused. The red box is lost whole, and the green one after it gets its
    // own lock.
    draw_box({0, 0, 64, 64}, blue);
    glEnable(GL_STENCIL_TEST);
    zsim::refuse_directdraw_calls(zsim::DirectDrawCall::lock, DDERR_SURFACEBUSY);
    draw_box({0, 0, 64, 64}, red);
    draw_box({0, 0, 8, 8}, green);
    EXPECT_TRUE(shows_box(picture(), {0, 0, 8, 8}, green, blue));
  }
}

// Rows of 61 pixels in 16 bits take 122 bytes and are padded to 124, so a row's length cannot be
// had from the width alone.
TEST_F(SoftwareAndChip, SoftwareDrawsIntoBitmaps) {
  for (const zsim::BitmapOptions& options : {zsim::BitmapOptions{.width = 61, .color_bits = 16, .top_down = false},
                                             zsim::BitmapOptions{.width = 61, .depth_bits = 32, .alpha_bits = 8}}) {
    boot();
    dc = zsim::open_bitmap(options);
    ASSERT_TRUE(wglMakeCurrent(dc, create_context(dc)));
    use_pixel_coordinates(61, 64);
    clear_to(blue);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glColor3ub(255, 0, 0);
    // Each road fills its own four rows, starting at 3, 7 and 11, so the three together make the
    // box of 12 rows. The green box lies farther away and may show just around them, which proves
    // that each road stored its depth.
    for (Road road : all_roads) cover_box(road, {5, 3 + 4 * int(road), 50, 4});
    draw_box({0, 0, 61, 64}, green, -0.5f);
    EXPECT_TRUE(shows_box(picture(), {5, 3, 50, 12}, red, green));
    EXPECT_EQ(chip_triangles(), 0u);
  }
}

TEST_F(SoftwareAndChip, TakeTurnsOverOneDepthBuffer) {
  constexpr Rgb colors[] = {red, green, blue, yellow, white, red};
  constexpr float zs[] = {0, 0, 0.5f, -0.5f, 0.25f, 0.5f};
  const auto box = [](int i) { return Box{3 + 5 * i, 2 + 6 * i, 30, 28}; };
  // Works out the picture from the list: a higher z is nearer, and an equal one wins if it was
  // drawn later, as under GL_LEQUAL.
  const auto expected = [&](int x, int y) {
    int nearest = -1;
    for (int i = 0; i < 6; ++i) {
      if (box(i).holds(x, y) && (nearest < 0 || zs[i] >= zs[nearest])) nearest = i;
    }
    return nearest < 0 ? black : colors[nearest];
  };
  for (int bits : {16, 32}) {
    for (bool double_buffered : {false, true}) {
      start({.display_bits = bits, .double_buffered = double_buffered, .depth_bits = bits});
      clear_to(black);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      for (int i = 0; i < 6; ++i) {
        // The chip draws the even boxes and software the odd ones. Box 1 has the same z as box 0,
        // so software must not arrive at a depth beyond the one that the chip stored, or green
        // would lose the overlap.
        draw_in_software(i % 2);
        draw_box(box(i), colors[i], zs[i]);
      }
      EXPECT_TRUE(shows(picture(), expected));
    }
  }
}

// Two triangles that cut through each other in perspective, and reach beyond the window.
void draw_crossing_triangles() {
  struct Corner {
    float x, y, z, s, t;
    GLubyte color[4];
  };
  constexpr Corner corners[] = {
      {-1.9f, -1.3f, -1.6f, 0, 0, {255, 40, 0, 255}}, {2.9f, -0.7f, -3.5f, 2, 0, {0, 255, 60, 20}},
      {0.3f, 2.2f, -2.5f, 1, 2, {30, 0, 255, 140}},   {-2.6f, 1.7f, -3.4f, 0, 0, {250, 250, 0, 200}},
      {0.2f, -1.6f, -2.1f, 1, 0, {0, 200, 250, 60}},  {1.3f, 0.9f, -1.5f, 1, 1, {240, 30, 200, 255}}};
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-1, 1, -1, 1, 1, 5);
  glBegin(GL_TRIANGLES);
  for (const Corner& corner : corners) {
    glColor4ubv(corner.color);
    glTexCoord2f(corner.s, corner.t);
    glNormal3f(corner.x / 3, corner.y / 3, 0.8f);
    glVertex3f(corner.x, corner.y, corner.z);
  }
  glEnd();
}

// Level with the pixels, so that both cover the same ones.
void draw_line_and_points() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-1, 1, -1, 1, 1, 5);
  glLineWidth(2);
  glPointSize(4);
  for (GLenum mode : {GL_LINES, GL_POINTS}) {
    const float y = mode == GL_LINES ? 0 : 0.5f;
    glBegin(mode);
    // The second vertex is twice as far away and has coordinates twice as large, so it projects to
    // the same height as the first. The depths still differ, so what is interpolated between the
    // two varies with perspective.
    glColor3ub(250, 120, 30), glTexCoord2f(0.1f, 0.3f), glNormal3f(0, 0, 1), glVertex3f(-1, 2 * y, -2);
    glColor3ub(90, 200, 240), glTexCoord2f(0.9f, 0.6f), glNormal3f(0.6f, 0, 0.8f), glVertex3f(2, 4 * y, -4);
    glEnd();
  }
}

void use_fog() {
  constexpr float color[] = {0.2f, 0.9f, 0.5f, 1};
  glEnable(GL_FOG);
  glFogfv(GL_FOG_COLOR, color);
  glFogf(GL_FOG_DENSITY, 0.2f);
  glDepthRange(0, 0.9);  // the chip, too, then fogs by the vertices
}

void use_separate_specular() {
  constexpr float specular[] = {0.3f, 0.7f, 0.5f, 1};
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
  glMaterialf(GL_FRONT, GL_SHININESS, 2);
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL_EXT, GL_SEPARATE_SPECULAR_COLOR_EXT);
  load_texture(GL_LINEAR);
}

struct Look {
  const char* name;
  void (*set)();
  Tolerance tolerance;
};

const Look looks[] = {
    {"smooth", [] {}, {1, 4}},
    {"flat", [] { glShadeModel(GL_FLAT); }, {0, 4}},
    {"blended", [] { glEnable(GL_BLEND), glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }, {2, 4}},
    {"alpha test", [] { glEnable(GL_ALPHA_TEST), glAlphaFunc(GL_GREATER, 0.5f); }, {1, 16}},
    {"offset", [] { glEnable(GL_POLYGON_OFFSET_FILL), glPolygonOffset(9, 1); }, {1, 4}},
    {"fog", use_fog, {20, 4}},  // software interpolates fogged colours, the chip colour and fog apart
    {"flat fog", [] { use_fog(), glShadeModel(GL_FLAT); }, {2, 4}},
    {"texture", [] { load_texture(GL_LINEAR); }, {4, 4}},
    {"specular", use_separate_specular, {4, 4}},
};

TEST_F(SoftwareAndChip, DrawTheSamePicture) {
  const SceneOptions machines[] = {{.width = 48, .height = 48, .double_buffered = true, .depth_bits = 32},
                                   {.display_bits = 16, .x = -11, .y = -6, .width = 48, .height = 48}};
  for (const SceneOptions& options : machines) {
    start(options);
    glEnable(GL_DEPTH_TEST);
    for (const Look& look : looks) {
      // Draws one look on one road. The attributes are pushed before the look and popped after it,
      // so its settings do not carry over to the next. The chip's count must stand still exactly
      // when software was asked for, or two pictures from the same road could be compared.
      const auto drawn_by = [&](bool software, void (*draw)()) {
        clear_to({40, 40, 40});
        const uint64_t before = chip_triangles();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        look.set();
        draw_in_software(software);
        draw();
        glPopAttrib();
        EXPECT_EQ(chip_triangles() == before, software) << look.name;
        return picture();
      };
      Tolerance tolerance = look.tolerance;
      // A 16-bit display stores fewer bits per channel, so the allowed difference in colour grows
      // there.
      if (options.display_bits == 16) tolerance.channel += within_16_bits.channel;
      for (auto draw : {draw_crossing_triangles, draw_line_and_points}) {
        EXPECT_TRUE(same_picture(drawn_by(true, draw), drawn_by(false, draw), tolerance))
            << look.name << options.display_bits;
      }
    }
  }
}

// A centre on an edge belongs to what lies below it, and on an upright edge to what lies to its left.
TEST_F(SoftwareAndChip, BreakTiesAlike) {
  start_software();
  for (bool software : {false, true}) {
    draw_in_software(software);
    clear_to(black);
    // The rectangle's edges pass through pixel centres. Column 6, with its centre on the right
    // edge at 6.5, is in, and column 2, on the left edge, is out; likewise row 9 is in and row 3
    // out. The triangle lies above its diagonal, so the centres on that diagonal are left out,
    // hence y > x.
    glRectf(2.5f, 3.5f, 6.5f, 9.5f);
    draw_primitive(GL_TRIANGLES, {{10, 10}, {18, 18}, {10, 18}});
    draw_primitive(GL_POINTS, {{30, 5}});
    const auto covered = [](int x, int y) {
      return Box{3, 4, 4, 6}.holds(x, y) || (Box{10, 10, 8, 8}.holds(x, y) && y > x) || (x == 30 && y == 5);
    };
    EXPECT_TRUE(shows(picture(), [&](int x, int y) { return covered(x, y) ? white : black; })) << software;
  }
}

constexpr GLubyte all_set[] = {0xFF, 0xFF, 0xFF, 0xFF};

void draw_clear_depth_as_image(int y) {
  // Reads the depth that the loop has just given to glClearDepth, and so writes the same value as
  // the other roads.
  float depth;
  glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
  glRasterPos2i(60, y);
  glDrawPixels(1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
}

// Each road writes one depth into its own row, 0, 2, 4 and so on, and all of them cover column 60,
// which is read back. Equal ends of the depth range put every z at that one depth, so what can
// differ is how a road converts it for storage.
TEST_F(SoftwareAndChip, OneWindowDepthIsOneStoredValueOnEveryRoad) {
  const std::pair<const char*, void (*)(int y)> roads[] = {
      {"chip",
       [](int y) {
         draw_in_software(false), cover_box(Road::span, {0, y, 64, 1});
       }},
      {"span",
       [](int y) {
         cover_box(Road::span, {0, y, 64, 1});
       }},
      {"line",
       [](int y) {
         cover_box(Road::line, {0, y, 64, 1});
       }},
      {"point",
       [](int y) {
         cover_box(Road::point, {60, y, 1, 1});
       }},
      {"smooth line",
       [](int y) {
         glEnable(GL_LINE_SMOOTH), cover_box(Road::line, {0, y, 64, 1});
       }},
      {"smooth point",
       [](int y) {
         glEnable(GL_POINT_SMOOTH), cover_box(Road::point, {60, y, 1, 1});
       }},
      {"smooth edge", [](int y) { glEnable(GL_POLYGON_SMOOTH), glRectf(0, y, 64, y + 0.5f); }},
      {"bitmap", [](int y) { glRasterPos2f(60.25f, y + 0.25f), glBitmap(1, 1, 0, 0, 0, 0, all_set); }},
      {"colour image", [](int y) { glRasterPos2i(60, y), glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, all_set); }},
      {"depth image", draw_clear_depth_as_image},
      {"clear", [](int y) { glEnable(GL_SCISSOR_TEST), glScissor(0, y, 64, 1), glClear(GL_DEPTH_BUFFER_BIT); }},
  };
  for (int bits : {16, 32}) {
    start_software(xrgb8888, {.depth_bits = bits});
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    for (float depth : {0.0f, 1e-20f, 3.3e-6f, 0.0123f, 1 / 3.0f, 0.6f, 0.9999f}) {
      glDepthRange(depth, depth);
      glClearDepth(depth);
      for (size_t i = 0; i < std::size(roads); ++i) {
        // Lets the pop take back the smoothing and the scissor test that a road turns on, which
        // would otherwise affect the roads after it.
        glPushAttrib(GL_ENABLE_BIT);
        roads[i].second(2 * i);
        glPopAttrib();
      }
      // 16 bits hold the depth times 65535, cut to a whole number: 0.6 gives 39321. With 32 bits
      // the value compared is the float's own bit pattern without its lowest 8 bits: 0.6 is
      // 0x3F19999A and gives 0x3F1999.
      const uint32_t word = bits == 16 ? uint32_t(double{depth} * 65535) : std::bit_cast<uint32_t>(depth) >> 8;
      const StoredPixels depths = stored_depths();
      for (size_t i = 0; i < std::size(roads); ++i) {
        EXPECT_EQ(depths.at(60, 2 * i), word) << roads[i].first << ", " << bits << " bits, " << depth;
      }
    }
  }
}

// Lines at every slope, each way round, with their ends off the pixel grid, one in each cell of 16 x 16 pixels so that
// none touches another. Their depths differ from end to end, and stay off the cleared depth a pixel beyond an end too.
void draw_slanted_lines(int window_size) {
  glBegin(GL_LINES);
  // A window of 128 has 8 by 8 cells, so 64 lines turn once round the circle. Lengths run from 4.5
  // to 10.5, so the longest reaches about 5.7 from the cell's centre and leaves room for a width
  // of 3.
  for (int i = 0, cells = window_size / 16; i < cells * cells; ++i) {
    const double angle = i * 2 * M_PI / (cells * cells) + 0.05, length = 4.5 + i % 7;
    const double x = 16 * (i % cells) + 8 + 0.37 * std::sin(i * 1.3), y = 16 * (i / cells) + 8 + 0.41 * std::cos(i);
    const double dx = std::cos(angle) * length / 2, dy = std::sin(angle) * length / 2;
    glVertex3d(x - dx, y - dy, 0.5 * std::sin(i * 1.7));
    glVertex3d(x + dx, y + dy, 0.5 * std::cos(i * 2.3));
  }
  glEnd();
}

// The pixels that the chip covers of a line and those that software covers may differ a little; the depths of those
// that both cover are the same.
TEST_F(SoftwareAndChip, LinesStoreTheSameDepthsOnBothRoads) {
  constexpr int size = 128;
  for (int bits : {16, 32}) {
    start_software(xrgb8888, {.width = size, .height = size, .depth_bits = bits});
    glEnable(GL_DEPTH_TEST);
    for (float width : {1.0f, 3.0f}) {
      for (bool smooth : {false, true}) {
        glLineWidth(width);
        (smooth ? glEnable : glDisable)(GL_LINE_SMOOTH);
        const auto covered_by = [&](bool software) {
          clear_to(black);
          glDepthFunc(GL_ALWAYS);
          draw_in_software(software);
          glColor3ub(255, 255, 255);
          draw_slanted_lines(size);
          return picture();
        };
        // Each road takes a turn at storing the depths and at comparing with them.
        for (bool software_first : {false, true}) {
          const Picture first = covered_by(software_first), second = covered_by(!software_first);
          clear_to(black);
          draw_in_software(software_first);
          glColor3ub(255, 0, 0);
          draw_slanted_lines(size);
          // Under GL_EQUAL the second road paints green just where its depth is the stored one bit
          // for bit. A difference leaves red at a pixel that both cover. A pixel that the second
          // road alone covers meets the cleared depth and stays black.
          glDepthFunc(GL_EQUAL);
          glDepthMask(GL_FALSE);
          draw_in_software(!software_first);
          glColor3ub(0, 255, 0);
          draw_slanted_lines(size);
          // A clear obeys the depth mask, so writing must be back on before the next clear_to.
          glDepthMask(GL_TRUE);
          const auto expected = [&](int x, int y) {
            if (first.at(x, y) == black) return black;
            return second.at(x, y) == black ? red : green;
          };
          EXPECT_TRUE(shows(picture(), expected))
              << bits << " bits, width " << width << (smooth ? " smooth" : "") << ", software first " << software_first;
        }
      }
    }
  }
}

TEST_F(SoftwareAndChip, ALongSlopeStoresTheChipsDepths) {
  for (int bits : {16, 32}) {
    start_software(xrgb8888, {.width = 512, .height = 4, .depth_bits = bits});
    glEnable(GL_DEPTH_TEST);
    // Row 0 is a quad and row 1 a line, both in software, and row 2 is the same quad from the
    // chip. Over 512 pixels an error added at each step would build up into a wrong depth towards
    // the end. The first and last columns are not compared.
    draw_primitive(GL_QUADS, {{0, 0, 1}, {512, 0, -0.77f}, {512, 1, -0.77f}, {0, 1, 1}});
    draw_primitive(GL_LINES, {{0, 1.5f, 1}, {512, 1.5f, -0.77f}});
    draw_in_software(false);
    draw_primitive(GL_QUADS, {{0, 2, 1}, {512, 2, -0.77f}, {512, 3, -0.77f}, {0, 3, 1}});
    const StoredPixels depths = stored_depths();
    for (int x = 1; x < 511; ++x) {
      ASSERT_EQ(depths.at(x, 0), depths.at(x, 2)) << bits << " bits, at " << x;
      ASSERT_EQ(depths.at(x, 1), depths.at(x, 2)) << bits << " bits, at " << x;
    }
  }
}

}  // namespace
