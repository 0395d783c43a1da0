// Fails the n-th allocation, kernel-driver request or DirectDraw call, for every n from loading to unloading.
#include <array>

#include "support/scene.h"

namespace {

using namespace zsim;

// The drawing area is 24 x 24, so draw_cell has six cells in each of six rows: index 35 lands at
// (20, 20), the last cell that fits.
constexpr int side = 24;
constexpr Box box{3, 5, 12, 9};

// The DLL runs under emulation, where a sample must do.
constexpr unsigned stride = sizeof(void*) == 4 ? 37 : 1;

// What the steps draw looks the same from the chip and from software, so a fall-back shows the same picture.

// Cells of 4 x 4, counted along the rows.
void draw_cell(int index, const Rgb& color = white) { draw_box({index % 6 * 4, index / 6 * 4, 4, 4}, color); }

// The bytes are tightly packed, three to a pixel, which relies on the GL_UNPACK_ALIGNMENT of 1
// that bind sets. With the default of 4, a 2 x 2 image would be read as rows 8 bytes apart, 14
// bytes in all, from a vector of 12. Callers pass data() of the temporary, which lives until the
// GL call has returned.
std::vector<GLubyte> image_of(const Rgb& color, int pixels) {
  std::vector<GLubyte> bytes(3 * pixels);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::array{color.red, color.green, color.blue}[i % 3];
  return bytes;
}

// The size includes the border on both sides: 6 with a border of 1 is an interior of 4 x 4.
void give_level(int level, GLenum format, int size, const Rgb& color, int border = 0) {
  glTexImage2D(GL_TEXTURE_2D, level, format, size, size, border, GL_RGB, GL_UNSIGNED_BYTE,
               image_of(color, size * size).data());
}

// The parameters belong to the bound object, so they follow the bind. The filter has to be set
// because GL's default minification filter uses mipmaps, and a texture with level 0 alone would
// then be incomplete and left out of the drawing.
void bind_texture(GLuint name, GLenum filter = GL_NEAREST) {
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glEnable(GL_TEXTURE_2D);
}

// Like the other steps, this one may run twice in a run, because frame repeats it after a failure;
// it therefore sets up each texture from the start. Texture 1 must survive it, since
// evict_textures draws with it later.
void draw_textures() {
  bind_texture(1, GL_NEAREST_MIPMAP_NEAREST);
  // The sizes are 4, 2 and 1, the whole chain that a mipmap filter needs.
  for (int level = 0; level < 3; ++level) give_level(level, GL_RGB, 4 >> level, red);
  draw_cell(0);
  bind_texture(2);
  give_level(0, GL_RGBA, 6, green, 1);
  draw_cell(1);
  bind_texture(3);
  // Both palette entries are yellow, so it makes no difference which of the two a texel selects.
  // The null image below leaves the texels themselves unspecified.
  GL_EXTENSION(glColorTableEXT)(GL_TEXTURE_2D, GL_RGBA, 2, GL_RGB, GL_UNSIGNED_BYTE, image_of(yellow, 2).data());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_COLOR_INDEX8_EXT, 4, 4, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, nullptr);
  draw_cell(2);
  bind_texture(4);
  give_level(0, GL_COMPRESSED_RGB_QVTC_DXT1_EXT, 8, green);
  // The source is the frame as drawn so far, so the cells before this point also decide what the
  // texture holds.
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 2, 2);
  draw_cell(3);
  std::array<GLubyte, 8 * 8 * 4> read_back;
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read_back.data());
  bind_texture(5);
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, 8, 8, 0);
  draw_cell(4);
  // The cell drawn just before must keep the copied image although its texture is overwritten
  // here. Only the next cell shows the yellow.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 8, 8, GL_RGB, GL_UNSIGNED_BYTE, image_of(yellow, 64).data());
  draw_cell(5);
  const GLuint deleted[] = {3, 4};
  glDeleteTextures(2, deleted);
}

// No two of these fit at once.
void evict_textures() {
  for (GLuint name : {11, 12}) {
    bind_texture(name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 256, 256, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    draw_cell(name);
  }
  // Texture 1 was made in another context of the same share group. After the two large textures it
  // must still come out with its own image.
  bind_texture(1, GL_NEAREST_MIPMAP_NEAREST);
  draw_cell(0);
}

// Vertices 0 to 49 sweep x from 0 to 24 between y = 20 and y = 24. The other 250 all have x = 24
// and add only triangles without area, so the strip is long but the picture is a plain band.
void draw_long_strip() {
  glBegin(GL_TRIANGLE_STRIP);
  for (int i = 0; i < 300; ++i) {
    // The normal arrives inside the primitive: the first two vertices take the one that was
    // current before, the rest take this one.
    if (i == 2) glNormal3f(0, 0, 1);
    glVertex2i(std::min(i / 2, side), 20 + i % 2 * 4);
  }
  glEnd();
}

void draw_lists() {
  // If no names can be had, this is 0. The offsets from 20 upwards still give usable lists then,
  // whereas glNewList refuses list 0 with an error that draw does not accept.
  const GLuint first = glGenLists(40);
  glNewList(first + 20, GL_COMPILE);
  const GLfloat glow[] = {1, 1, 0, 1};
  glMaterialfv(GL_FRONT, GL_EMISSION, glow);
  glMaterialf(GL_FRONT, GL_SHININESS, 7);
  glColor3f(0, 1, 0);
  draw_long_strip();
  glRasterPos2i(8, 8);
  // The pixels are read while the list is compiled, so the temporary image may go before the list
  // is called.
  glDrawPixels(4, 4, GL_RGB, GL_UNSIGNED_BYTE, image_of(red, 16).data());
  glEndList();
  glNewList(first + 21, GL_COMPILE_AND_EXECUTE);
  glCallList(first + 20);
  glEndList();
  glNewList(first + 22, GL_COMPILE);
  draw_cell(0, yellow);
  glEndList();
  // List 21 held no more than a call of list 20 and has already drawn once while it was compiled.
  // In glCallLists below its name is undefined and ignored, so only the yellow cell of list 22 is
  // added.
  glDeleteLists(first + 21, 1);
  const GLuint called[] = {first + 21, first + 22};
  glCallLists(2, GL_UNSIGNED_INT, called);
  glDeleteLists(first, 40);
}

// The lit square is red from the specular term alone, since ambient and diffuse are black. State
// set here, such as the enabled lighting, is undone by the pops in draw.
void draw_lit_geometry() {
  const GLfloat corners[] = {0, 0, 0, 4, 0, 0, 0, 4, 0, 4, 4, 0}, full[] = {1, 0, 0, 1}, none[] = {0, 0, 0, 1};
  glMaterialfv(GL_FRONT, GL_SPECULAR, full);
  glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, none);
  glMaterialf(GL_FRONT, GL_SHININESS, 3);
  // From a height of 10000 the direction to the light varies by about 34 / 10000 over the diagonal
  // of the window. The cone and its exponent are therefore in use without visibly changing the
  // colour.
  const GLfloat far_above[] = {0, 0, 10000, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, far_above);
  glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 45);
  glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 2);
  for (GLenum capability : {GL_LIGHTING, GL_LIGHT0, GL_MAP2_VERTEX_3, GL_DEPTH_TEST}) glEnable(capability);
  // The stride is 3 along u and 6 along v, so the four corners span the 4 x 4 square of cell 0,
  // and the grid below cuts it into four quads of side 2.
  glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 2, 0, 1, 6, 2, corners);
  glMapGrid2f(2, 0, 1, 2, 0, 1);
  glEvalMesh2(GL_FILL, 0, 2, 0, 2);

  // Only the triangle (8, 8), (16, 8), (8, 16) is drawn, but all 400 vertices are locked. The
  // driver may read the whole locked range, so the vector must hold them all and stay unchanged
  // until the unlock.
  std::vector<GLdouble> positions(2 * 400, 8);
  positions[2] = positions[5] = 16;
  const GLuint indices[] = {0, 1, 2};
  glVertexPointer(2, GL_DOUBLE, 0, positions.data());
  glEnableClientState(GL_VERTEX_ARRAY);
  GL_EXTENSION(glLockArraysEXT)(0, 400);
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, indices);
  GL_EXTENSION(glUnlockArraysEXT)();
  glDisableClientState(GL_VERTEX_ARRAY);

  std::array<GLfloat, 32> fed_back;
  glFeedbackBuffer(fed_back.size(), GL_2D, fed_back.data());
  glRenderMode(GL_FEEDBACK);
  draw_cell(0);
  // Leaving feedback mode gives the number of values written, or -1 had they not fitted into the
  // 32.
  EXPECT_GT(glRenderMode(GL_RENDER), 0);
}

void draw_pixels() {
  const GLfloat inverse[] = {1, 0};
  const GLubyte bits[] = {0xA0, 0, 0, 0, 0x50, 0, 0, 0};
  glColor3f(1, 1, 0);
  glRasterPos2i(12, 0);
  // The bitmap is drawn at x = 12 and then moves the raster position by -12, so the pixels below
  // start at (0, 0).
  glBitmap(4, 2, 0, 0, -12, 0, bits);
  // The two-entry maps exchange 0 and 1, so the red image is drawn green, 8 x 8 through the zoom.
  // The copy below is mapped as well: of the columns 6 to 9 that it reads, the two green ones turn
  // red and the two blue ones yellow.
  glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 2, inverse);
  glPixelMapfv(GL_PIXEL_MAP_G_TO_G, 2, inverse);
  glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
  glPixelZoom(2, 2);
  glDrawPixels(4, 4, GL_RGB, GL_UNSIGNED_BYTE, image_of(red, 16).data());
  glRasterPos2i(8, 12);
  glCopyPixels(6, 0, 4, 4, GL_COLOR);
  glClear(GL_STENCIL_BUFFER_BIT);
  // Both tests are left at their default function, which passes everything; they change the path
  // that a fragment takes but not the picture.
  glEnable(GL_STENCIL_TEST);
  glEnable(GL_ALPHA_TEST);
  draw_cell(35, red);
}

void copy_a_region() {
  draw_cell(0, red);
  const GLuint region = GL_EXTENSION(glNewBufferRegion)(1);
  GL_EXTENSION(glReadBufferRegion)(region, 0, 0, 4, 4);
  draw_cell(0, blue);
  GL_EXTENSION(glDrawBufferRegion)(region, 0, 0, 4, 4, 0, 0);
  // A region that could not be made comes back as ~0. Red is then drawn by hand, so the picture is
  // the same as after a restore.
  if (region == ~0u) draw_cell(0, red);
  for (int i = 0; i < 5; ++i) GL_EXTENSION(glAddSwapHintRectWIN)(0, 0, side, side);
}

// This needs no texture, list or region from an earlier step, so it can follow each of the window
// events.
void draw_plainly() {
  glEnable(GL_DEPTH_TEST);
  draw_box(box, red, 0.5f);
  draw_box(box, green);
}

struct Failure {
  const char* name;
  // Makes the n-th coming event fail and returns what was left of the previous count. Hence arm(0)
  // disarms and at the same time tells whether the failure has struck, which is when it returns 0.
  unsigned (*arm)(unsigned n);
  // Memory that runs out is reported, or made up for. A refusal by the system may cost a frame and is not reported.
  bool may_spoil_a_frame;
};

// GoogleTest finds this by argument-dependent lookup, and PrintToStringParamName builds the test
// names from it. The names may therefore hold only letters, digits and underscores.
void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.name; }

class FailureSweep : public Scene, public testing::WithParamInterface<Failure> {
 protected:
  // False when the run had fewer than n such events. The first run, without a failure, gives the right pictures.
  bool run(unsigned n) {
    SCOPED_TRACE(testing::Message() << GetParam().name << " " << n << " fails");
    frame_ = 0;
    // With n = 0 the count also reads as used up, so this flag is what keeps has_just_struck from
    // reporting a failure in the first run.
    armed_ = n != 0;
    EXPECT_TRUE(power_on({128, 64, 16, ZSIM_CPU_SSE, 288 << 10, 192 << 10}));
    // Arming comes after power_on, so the count starts with the loading of the driver.
    GetParam().arm(n);
    insist(load_driver);
    draw_everywhere();
    unload_driver();
    zsim_counters();  // lets the chip finish
    EXPECT_EQ(leaks(), std::vector<std::string>{});
    EXPECT_EQ(take_faults(), std::vector<std::string>{});
    // Read and disarmed before power_off, so that the failure cannot fall into it. A remainder
    // means that the run ended before the n-th event, which ends the sweep.
    const bool struck = GetParam().arm(0) == 0;
    power_off();
    return struck;
  }

 private:
  void draw_everywhere() {
    const SceneOptions shape{
        .x = 5, .y = 3, .width = side, .height = side, .double_buffered = true, .stencil_bits = 8, .accum_bits = 32};
    void* main_window = open_window(shape);
    // Both windows come from one shape because the first context is later bound to each of them,
    // and wglMakeCurrent demands the same pixel format.
    void* next_window = open_window(shape);
    move_window(next_window, 70, 3);
    void* covered_window = open_window({.x = 37, .y = 21, .width = side, .height = side, .depth_bits = 32});
    // This lies at x 55 to 58 and y 21 to 24, inside the covered window, which spans x 37 to 60.
    open_plain_window(55, 21, 4, 4);
    void* bitmap = open_bitmap({.width = side, .height = side});

    void* contexts[] = {make_context(main_window), make_context(covered_window), make_context(bitmap)};
    // Sharing is set up while the contexts are new, as wglShareLists wants no lists in the one
    // that joins. It is what lets evict_textures use a texture made under contexts[1].
    for (void* other : {contexts[1], contexts[2]}) EXPECT_TRUE(wglShareLists(contexts[0], other));

    bind(main_window, contexts[0]);
    for (auto step : {draw_lists, draw_lit_geometry, draw_pixels, copy_a_region}) frame(step);
    bind(bitmap, contexts[2]);
    frame(draw_plainly);
    bind(covered_window, contexts[1]);
    frame(draw_textures);
    bind(next_window, contexts[0]);
    frame(evict_textures);

    // The events act on dc, which the last bind has left at next_window.
    const std::function<void()> events[] = {[&] { resize_window(dc, side + 8, side); },
                                            [&] { move_window(dc, 81, 30); }, lose_surfaces,
                                            [] {
                                              change_display_mode({128, 64, 32});
                                            }};
    for (const auto& event : events) {
      event();
      frame(draw_plainly);
    }
    for (void* made : contexts) EXPECT_TRUE(wglDeleteContext(made));
    close_bitmap(bitmap);
  }

  // Only the failure is a reason to refuse, and it comes once.
  void insist(const std::function<bool()>& call) {
    if (call()) return;
    // This uses up the one permitted failure, so a second refusal in the same run fails here.
    EXPECT_TRUE(has_just_struck());
    EXPECT_TRUE(call());
  }

  void* make_context(void* on) {
    void* made = nullptr;
    insist([&] { return (made = wglCreateContext(on)) != nullptr; });
    return made;
  }

  void bind(void* window, void* made) {
    // The assignment to dc is what points draw and the window events at this target.
    insist([&] { return wglMakeCurrent(dc = window, made); });
    glDisable(GL_DITHER);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  }

  // The count can be read only by disarming, so it is armed again with what was left: with 40 to
  // go, arm(0) gives 40 and arm(40) carries on. The answer is true once in a run, at the first
  // call after the failure.
  bool has_just_struck() {
    const unsigned still_to_go = GetParam().arm(0);
    GetParam().arm(still_to_go);
    return still_to_go == 0 && std::exchange(armed_, false);
  }

  // A push that fails is reported and tried again, so that no step leaves its state to the next.
  Picture draw(void (*step)(), bool* out_of_memory) {
    // An error other than GL_OUT_OF_MEMORY fails the test at once. Running out of memory is only
    // noted, for frame to judge.
    const auto failed = [&] {
      const GLenum error = glGetError();
      if (error != GL_NO_ERROR) *out_of_memory = true;
      EXPECT_TRUE(error == GL_NO_ERROR || error == GL_OUT_OF_MEMORY) << error;
      return error != GL_NO_ERROR;
    };
    use_pixel_coordinates(side, side);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    if (failed()) glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    if (failed()) glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    clear_to(blue);
    step();
    glPopClientAttrib();
    glPopAttrib();
    failed();
    SwapBuffers(dc);
    EXPECT_EQ(lock_page()[0], 0u);
    return Picture(window_handle(dc) ? read_screen(window_rect(dc)) : read_bitmap(dc));
  }

  // Whatever became of the frame that the failure fell into, its repetition and all later ones are right.
  void frame(void (*step)()) {
    SCOPED_TRACE(testing::Message() << "frame " << frame_);
    bool out_of_memory = false;
    Picture shown = draw(step, &out_of_memory);
    // True only in the first run, which fills right_. Later runs compare by position, so the
    // sequence of frames must be the same in each run.
    if (frame_ == right_.size()) {
      right_.push_back(shown);
      shown.save(std::to_string(frame_));
    }
    // has_just_struck stands first, so the failure is used up by this frame even if no repetition
    // follows. A failed allocation that was not reported gets no second try: its picture must be
    // right already.
    if (has_just_struck() && (out_of_memory || GetParam().may_spoil_a_frame)) {
      out_of_memory = false;
      shown = draw(step, &out_of_memory);
    }
    EXPECT_FALSE(out_of_memory);
    EXPECT_TRUE(same_picture(shown, right_[frame_++], within_16_bits));
  }

  std::vector<Picture> right_;
  size_t frame_ = 0;
  bool armed_ = false;
};

TEST_P(FailureSweep, LeavesNothingBehindAndDrawsOn) {
  run(0);
  unsigned n = 1;
  while (!HasFailure() && run(n)) n += stride;
  // Guards against a sweep that stops early because the events are not counted. A stride of 37
  // goes through 1, 38 and 75 and must get to 112.
  EXPECT_GT(n, 100u);
  RecordProperty("events", n - 1);
}

INSTANTIATE_TEST_SUITE_P(Each, FailureSweep,
                         testing::Values(Failure{"allocation", zsim_fail_allocation, false},
                                         Failure{"request", fail_request, true},
                                         Failure{"directdraw_call", fail_directdraw_call, true}),
                         testing::PrintToStringParamName());

}  // namespace
