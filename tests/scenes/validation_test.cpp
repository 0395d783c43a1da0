// A picture depends on the state that it is drawn with, not on the changes and drawings that led to that state.
#include <array>
#include <random>

#include "support/scene.h"

namespace {

constexpr int size = 24;

// Changes state as its seed says.
class Changes {
 public:
  // The seed and the order of calls alone decide what next() does. Nothing is read back from GL,
  // so two runs with one seed make the same changes whatever is drawn between them.
  explicit Changes(unsigned seed) : random_(seed) {}

  void next() {
    switch (below(8)) {
      case 0: return push_or_pop();
      case 1: return fragment_state();
      case 2: return raster_state();
      case 3: return vertex_state();
      case 4: return texture_state();
      default: return toggle();
    }
  }

 private:
  unsigned below(unsigned limit) { return random_() % limit; }
  // Gives 0 to 1 in steps of an eighth, both ends included. Eighths are exact in a float, so
  // products such as v[0] * 8 are whole numbers.
  float unit() { return below(9) / 8.0f; }
  std::array<GLfloat, 4> four() { return {unit(), unit(), unit(), unit()}; }
  // A choice that is listed twice is twice as likely: GL_BACK, GL_BACK, GL_NONE picks the back
  // buffer two times in three. The list must not be empty, since below() divides by its size.
  GLenum one_of(std::initializer_list<GLenum> choices) { return choices.begin()[below(choices.size())]; }

  void toggle() {
    const GLenum name =
        one_of({GL_LIGHTING, GL_LIGHT0, GL_LIGHT1, GL_COLOR_MATERIAL, GL_NORMALIZE, GL_FOG, GL_CLIP_PLANE1,
                GL_TEXTURE_2D, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_CULL_FACE, GL_DEPTH_TEST, GL_BLEND, GL_ALPHA_TEST,
                GL_DITHER, GL_SCISSOR_TEST, GL_LINE_SMOOTH, GL_POLYGON_OFFSET_FILL});
    const GLenum slow = one_of({GL_STENCIL_TEST, GL_COLOR_LOGIC_OP, GL_LINE_STIPPLE, GL_POLYGON_STIPPLE});
    // One call in six goes to a slow name, and three in four of those switch it off, while the
    // other names are switched on two times in three. So the slow states are seldom on.
    if (below(6) == 0) return (below(4) ? glDisable : glEnable)(slow);
    (below(3) ? glEnable : glDisable)(name);
  }

  void push_or_pop() {
    // Keeps the depth between 0 and 3, so the attribute stack neither underflows nor overflows: at
    // 0 it pushes, at 3 it pops, and between them below(2) decides.
    const bool pop = depth_ > 0 && (depth_ == 3 || below(2));
    depth_ += pop ? -1 : 1;
    pop ? glPopAttrib() : glPushAttrib(random_() & GL_ALL_ATTRIB_BITS);
  }

  void fragment_state() {
    const auto v = four();
    switch (below(8)) {
      case 0: return glAlphaFunc(one_of({GL_GREATER, GL_NOTEQUAL}), v[0] / 2);
      case 1: return glBlendFunc(GL_SRC_ALPHA, one_of({GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
      case 2: return glDepthFunc(one_of({GL_LESS, GL_LEQUAL, GL_ALWAYS}));
      case 3: return glDepthMask(v[0] > 0.3);
      // One number sets all four: 0 masks everything, 1/8 and 2/8 mask red alone, and 3/8 or more
      // lets all channels through.
      case 4: return glColorMask(v[0] > 0.3, v[0] > 0.1, v[0] > 0.1, v[0] > 0.1);
      case 5: return glLogicOp(one_of({GL_XOR, GL_COPY}));
      case 6: return glDrawBuffer(one_of({GL_BACK, GL_BACK, GL_NONE}));
      default: return glScissor(v[0] * 8, v[1] * 8, 14, 14);
    }
  }

  void raster_state() {
    const auto v = four();
    switch (below(9)) {
      case 0: return glPolygonMode(GL_FRONT_AND_BACK, one_of({GL_FILL, GL_FILL, GL_LINE, GL_POINT}));
      case 1: return glPolygonOffset(v[0], -20000 * v[1]);
      case 2: return glFrontFace(one_of({GL_CW, GL_CCW}));
      case 3: return glShadeModel(one_of({GL_FLAT, GL_SMOOTH}));
      case 4: return glLineWidth(1 + 3 * v[0]), glLineStipple(2, 0x5555);
      case 5: return glPointSize(1 + 3 * v[0]);
      case 6: return glPolygonStipple(std::vector<GLubyte>(128, below(256)).data());
      case 7: return glViewport(v[0] * 8 - 4, 0, size, size - v[1] * 8);
      default: return glDepthRange(0, v[0] < 0.5 ? 1 : v[0]);
    }
  }

  void vertex_state() {
    const auto v = four();
    switch (below(11)) {
      // A position goes through the modelview matrix of this moment, so the result depends on the
      // rotations and scalings made before it. With v[3] at 0 the light is directional.
      case 0: return glLightfv(one_of({GL_LIGHT0, GL_LIGHT1}), one_of({GL_POSITION, GL_DIFFUSE}), v.data());
      case 1: return glMaterialfv(one_of({GL_FRONT, GL_BACK}), one_of({GL_SPECULAR, GL_SHININESS}), v.data());
      case 2: return glLightModeli(one_of({GL_LIGHT_MODEL_TWO_SIDE, GL_LIGHT_MODEL_LOCAL_VIEWER}), below(2));
      case 3: return glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL_EXT, GL_SINGLE_COLOR_EXT + below(2));
      case 4: return glColorMaterial(GL_FRONT_AND_BACK, one_of({GL_DIFFUSE, GL_EMISSION}));
      case 5: return glFogi(GL_FOG_MODE, one_of({GL_LINEAR, GL_EXP, GL_EXP2}));
      case 6: return glFogfv(one_of({GL_FOG_COLOR, GL_FOG_DENSITY, GL_FOG_END}), v.data());
      case 7: return glClipPlane(GL_CLIP_PLANE1, std::array<GLdouble, 4>{v[0], -v[1], 0, 8}.data());
      case 8: return glMatrixMode(one_of({GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE}));
      case 9: return glScalef(1, 1, 0.5f + v[0]);
      default: return glRotatef(10 * v[0] - 5, 0, 0, 1);
    }
  }

  void texture_state() {
    const auto v = four();
    switch (below(5)) {
      case 0: return glBindTexture(GL_TEXTURE_2D, below(3));
      case 1: return glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, one_of({GL_MODULATE, GL_DECAL, GL_BLEND}));
      case 2: return glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, one_of({GL_CLAMP, GL_REPEAT}));
      case 3: return glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, one_of({GL_SPHERE_MAP, GL_OBJECT_LINEAR, GL_EYE_LINEAR}));
      default: return glTexGenfv(GL_T, GL_EYE_PLANE, v.data());
    }
  }

  std::mt19937 random_;
  int depth_ = 0;
};

enum class Road { immediate, locked, list };

// Two triangles that cross and face apart, or their corners as lines or points. A twin beside the window leaves no
// pixel, but has the state validated all the same.
class Probe {
 public:
  // The values are used as numbers: times 6 they give the first vertex, plus 1 the display list.
  enum Place { inside, beside };

  Probe(GLenum mode, Road road) : mode_(mode), road_(road) {
    constexpr GLfloat corners[][3] = {{2, 2, -0.8}, {22, 3, 0.2},   {12, 21, 0},
                                      {3, 20, 0.1}, {21, 19, -0.7}, {11, 1, 0}};
    for (float shift : {0, 1000}) {
      for (const auto& [x, y, z] : corners) {
        // Twelve floats a vertex, in the order of GL_T2F_C4F_N3F_V3F. Only the position moves for
        // the twin, so its colours, normals and texture coordinates equal those of the first six
        // vertices.
        values_.insert(values_.end(), {x / 16, y / 16, x / size, y / size, 1, 0.9f + z, z, 0.5, 1.5, x + shift, y, z});
      }
    }
    // GL keeps pointers into values_, so the vector must be complete by now and must not move or
    // grow while anything is drawn from it.
    glInterleavedArrays(GL_T2F_C4F_N3F_V3F, 0, values_.data());
    if (road == Road::locked) GL_EXTENSION(glLockArraysEXT)(0, 12);
    for (Place place : {inside, beside})
      glNewList(1 + place, GL_COMPILE), glDrawArrays(mode, 6 * place, 6), glEndList();
  }

  void draw(Place place) const {
    constexpr GLuint indices[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    if (road_ == Road::immediate) glDrawArrays(mode_, 6 * place, 6);
    if (road_ == Road::locked) glDrawElements(mode_, 6, GL_UNSIGNED_INT, indices + 6 * place);
    if (road_ == Road::list) glCallList(1 + place);
    glColor3f(1, 1, 1);  // as it began, since a material may follow it
  }

 private:
  GLenum mode_;
  Road road_;
  std::vector<GLfloat> values_;
};

class Validation : public Scene {
 protected:
  Picture after_changes(unsigned seed, Road road, bool draw_between) {
    const GLenum modes[] = {GL_TRIANGLES, GL_TRIANGLES, GL_LINES, GL_POINTS};
    void* fresh = create_context(dc);
    wglMakeCurrent(dc, fresh);
    use_pixel_coordinates(size, size);
    for (GLuint name : {1, 2}) {
      const GLubyte texels[] = {255, 0, 0, 255, 0, 255, 0, 200, 0, 0, 255, 255, 255, 255, 255, 100, 0, 0, 0};
      glBindTexture(GL_TEXTURE_2D, name);
      // Starting one byte further for the second name makes two different images of the same
      // bytes. Each reads 16 bytes, so name 2 uses texels[2] to texels[17] of the 19.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels + name);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }

    // Cleared before any change, since a scissor box or colour mask would limit the clear.
    clear_to(black);

    const Probe probe(modes[seed % 4], road);
    Changes changes(seed);
    for (int left = 60; left > 0; --left) {
      // With the twin drawn before each change, the state is brought up to date step by step;
      // otherwise all sixty changes meet the last drawing together.
      if (draw_between) probe.draw(Probe::beside);
      changes.next();
    }
    probe.draw(Probe::inside);
    const Picture result = picture();
    wglMakeCurrent(dc, context);
    wglDeleteContext(fresh);
    return result;
  }
};

TEST_F(Validation, OneChangeAtATimeGivesThePictureOfAllAtOnce) {
  start({.display_bits = 16, .width = size, .height = size, .double_buffered = true});
  constexpr unsigned seeds = 200;
  unsigned drawn = 0;
  for (unsigned seed = 0; seed < seeds; ++seed) {
    const Picture at_once = after_changes(seed, Road::immediate, false);
    for (Road road : {Road::immediate, Road::locked, Road::list}) {
      EXPECT_TRUE(same_picture(after_changes(seed, road, true), at_once)) << "seed " << seed << ", road " << int(road);
    }
    // Two black pictures agree without proving much, so this counts the seeds that show something;
    // more than 100 of the 200 must.
    drawn += at_once.count(black) < size * size;
  }
  EXPECT_GT(drawn, seeds / 2);
}

}  // namespace
