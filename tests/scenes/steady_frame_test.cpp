// Once its objects are made, an application's frame takes no more memory of any kind.
#include <climits>

#include "support/software.h"

namespace {

// A single frame sends triangle strips, display lists, vertex arrays and pixel transfers through
// four combinations of state. One frame runs first as a warm-up, and the three after it are
// measured. make_objects must come before draw_frame, which uses its textures and lists by name.
class SteadyFrame : public Scene {
 protected:
  static constexpr GLuint strip_list = 1, glyph_list = 2;
  static constexpr int strip_length = 600;  // several batches

  // Its ends lie outside the window.
  static void draw_strip() {
    glBegin(GL_TRIANGLE_STRIP);
    // x climbs by an eighth from -5 to 69.875 (599 / 8 - 5), while y alternates between 10 and 14.
    for (int i = 0; i < strip_length; ++i) {
      glTexCoord2f(i / 100.0f, i % 2);
      glVertex2f(i / 8.0f - 5, 10 + i % 2 * 4);
    }
    glEnd();
  }

  void make_objects() {
    for (GLuint texture : {1, 2}) {
      glBindTexture(GL_TEXTURE_2D, texture);
      // With the default minifying filter, a texture that has only level 0 is incomplete and would
      // not be applied.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, image_.data());
    }
    glNewList(strip_list, GL_COMPILE);
    draw_strip();
    glEndList();
    glNewList(glyph_list, GL_COMPILE);
    // The advance of 9 moves the raster position, so the glDrawPixels after this list starts at x
    // = 39 and not 30.
    glBitmap(8, 8, 0, 0, 9, 0, image_.data());
    glEndList();
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
  }

  static void draw_arrays() {
    static constexpr GLfloat corners[] = {5, 30, 25, 30, 5, 50, 25, 50};
    static constexpr GLuint indices[] = {0, 1, 2, 2, 1, 3};
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glInterleavedArrays(GL_V2F, 0, corners);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, indices);
    // The range covers all four corners, so the same six indices are drawn once from unlocked
    // arrays and once from locked ones.
    GL_EXTENSION(glLockArraysEXT)(0, 4);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, indices);
    GL_EXTENSION(glUnlockArraysEXT)();
    glPopClientAttrib();
  }

  void draw_pixels() {
    glRasterPos2i(30, 30);
    glCallLists(1, GL_UNSIGNED_INT, &glyph_list);
    glDrawPixels(16, 16, GL_RGBA, GL_UNSIGNED_BYTE, image_.data());
    glCopyPixels(0, 0, 16, 16, GL_COLOR);
    // This overwrites image_, filling its 1024 bytes exactly (16 * 16 * 4). The upload below and
    // the next pass's glDrawPixels therefore send what was read here.
    glReadPixels(0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, image_.data());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 4, 4, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, image_.data());
  }

  void draw_frame() {
    clear_to(black);
    for (int pass = 0; pass < 4; ++pass) {
      glPushAttrib(GL_ALL_ATTRIB_BITS);
      glPushMatrix();
      // Passes 0 and 1 get false, 2 and 3 get true. Within each pair pass % 2 picks fog with
      // texture 1 or lighting with texture 2.
      draw_in_software(pass / 2);
      glEnable(pass % 2 ? GL_LIGHTING : GL_FOG);
      glMaterialf(GL_FRONT, GL_SHININESS, 5 + 10 * pass);
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, 1 + pass % 2);
      glRotatef(pass, 0, 0, 1);
      draw_strip();
      glCallList(strip_list);
      draw_arrays();
      draw_pixels();
      glPopMatrix();
      glPopAttrib();
    }
    SwapBuffers(dc);
  }

 private:
  std::vector<GLubyte> image_ = std::vector<GLubyte>(16 * 16 * 4, 0x5A);
};

TEST_F(SteadyFrame, AllocatesNothing) {
  for (bool double_buffered : {true, false}) {
    start({.display_bits = 16, .double_buffered = double_buffered});
    make_objects();
    // Whatever is allocated on first use is taken here, before the counts that must stay still.
    draw_frame();
    const uint64_t video_bytes = zsim_counters().video_bytes;

    zsim_fail_allocation(UINT_MAX);  // counts down with each allocation
    for (int frame = 0; frame < 3; ++frame) draw_frame();
    // The call returns what is left of the countdown, so the difference is the number of
    // allocations made in the three frames.
    EXPECT_EQ(UINT_MAX - zsim_fail_allocation(0), 0u) << "double-buffered: " << double_buffered;
    EXPECT_EQ(zsim_counters().video_bytes, video_bytes);
  }
}

}  // namespace
