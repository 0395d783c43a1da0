// Random command sequences do the same from a display list as when they are issued directly.
#include <array>
#include <random>

#include "support/queries.h"
#include "support/scene.h"

namespace {

// Side of the square window, and the scale for random positions.
constexpr int size = 24;

// Issues the commands that its seed stands for.
class Script {
 public:
  // The generator gives the same numbers for the same seed, so a new Script of that seed repeats
  // the commands. One that has already been used goes on with other numbers.
  explicit Script(unsigned seed) : random_(seed) {}

  // Names of the two lists that SetUp records. The test keeps its own list at 1, clear of them.
  static constexpr GLuint vertices_only = 100, whole_primitive = 101;

  void surroundings() {
    for (int i = 0; i < 5; ++i) attribute();
    for (int i = 0; i < 3; ++i) toggle();
  }

  // With `open`, the sequence begins and ends inside a primitive.
  void commands(bool open) {
    // With open set, this glEnd closes the quad strip that outcome began, and the glEnd in outcome
    // closes the fan begun at the end of the sequence.
    if (open) vertices(), glEnd();
    for (int left = 8; left > 0; --left) {
      switch (below(10)) {
        case 0: toggle(); break;
        case 1: attribute(); break;
        case 2: material(), material(); break;
        case 3: other_command(); break;
        // Six steps in ten draw a primitive. The modes 0 to 9 are those from GL_POINTS to
        // GL_POLYGON.
        default: glBegin(below(10)), vertices(), glEnd();
      }
    }
    if (open) glBegin(GL_TRIANGLE_FAN), vertices();
  }

  void vertices() {
    // Chosen once for the whole run of vertices: 0 mixes in materials, 1 calls a list, 2 sets fog
    // coordinates, and the other five values add nothing.
    const unsigned oddity = below(8);
    // Between none and eight vertices, so primitives may be empty or end with an incomplete part.
    for (int left = below(9); left > 0; --left) {
      while (below(2)) attribute();
      if (oddity == 0 && below(2)) material();
      if (oddity == 1 && below(3) == 0) glCallList(vertices_only);
      if (oddity == 2) GL_EXTENSION(glFogCoordfEXT)(unit());
      vertex();
    }
    // An attribute after the last vertex colours nothing here, but it must still be current
    // afterwards.
    if (below(3) == 0) attribute();
  }

  void vertex() {
    // x and y range from -2 to just under 26, so some vertices fall outside the window of 24 and
    // are clipped.
    const std::array<GLdouble, 3> at = {unit() * (size + 4) - 2, unit() * (size + 4) - 2, unit() - 0.5};
    switch (below(6)) {
      case 0: return glVertex2s(at[0], at[1]);
      // Dividing by the w of 2 brings x and y back to where the other forms put them, at half the
      // depth.
      case 1: return glVertex3dv(at.data());
      case 2: return glVertex4f(2 * at[0], 2 * at[1], at[2], 2);
      default: return glVertex3f(at[0], at[1], at[2]);
    }
  }

  void attribute() {
    const auto v = four();
    switch (below(11)) {
      case 0: return glColor3ub(v[0] * 255, v[1] * 255, v[2] * 255);
      case 1: return glColor4f(v[0], v[1], v[2], v[3]);
      // Blue may reach 1.998, beyond the range to which colours are clamped.
      case 2: return glColor3d(v[0], v[1], 2 * v[2]);
      case 3: return glColor4fv(v.data());
      case 4: return glNormal3fv(v.data());
      case 5: return glNormal3b(v[0] * 127, 0, v[2] * -127);
      case 6: return glTexCoord2fv(v.data());
      // The last coordinate is a divisor, and adding 1 keeps it away from zero.
      case 7: return glTexCoord4d(v[0], v[1], v[2], 1 + v[3]);
      case 8: return glIndexs(v[0] * 9);
      default: return glEdgeFlag(v[0] < 0.6);
    }
  }

 private:
  // The limit must not be zero, as it divides. The result runs from 0 to limit - 1.
  unsigned below(unsigned limit) { return random_() % limit; }
  float unit() { return below(1000) / 1000.0f; }
  // Braces evaluate their elements from left to right, which fixes the order in which random
  // numbers are used.
  std::array<GLfloat, 4> four() { return {unit(), unit(), unit(), unit()}; }

  template <class T>
  T one_of(std::initializer_list<T> choices) {
    return choices.begin()[below(choices.size())];
  }

  void toggle() {
    // The names listed twice come up twice as often: lighting has two chances in twelve, fog has
    // one.
    const GLenum name =
        one_of({GL_LIGHTING, GL_LIGHTING, GL_COLOR_MATERIAL, GL_COLOR_MATERIAL, GL_TEXTURE_2D, GL_TEXTURE_2D,
                GL_TEXTURE_GEN_S, GL_DEPTH_TEST, GL_BLEND, GL_FOG, GL_CULL_FACE, GL_STENCIL_TEST});
    (below(2) ? glEnable : glDisable)(name);
  }

  void material() {
    const GLenum face = one_of({GL_FRONT, GL_BACK, GL_FRONT_AND_BACK});
    const GLenum name = one_of(
        {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION, GL_AMBIENT_AND_DIFFUSE, GL_SHININESS, GL_COLOR_INDEXES});
    if (below(4)) return glMaterialfv(face, name, four().data());
    // The first integer stays below 100 because shininess must not exceed 128. Read as a colour,
    // INT_MAX means 1 and half of it about 0.5. The temporary array lives until the call has
    // returned.
    glMaterialiv(face, name, std::array<GLint, 4>{GLint(below(100)), INT_MAX / 2, INT_MAX, INT_MAX}.data());
  }

  void other_command() {
    const auto v = four();
    switch (below(8)) {
      case 0: return glRectf(v[0] * size, v[1] * size, v[2] * size, v[3] * size);
      case 1: return glPolygonMode(GL_FRONT_AND_BACK, one_of({GL_POINT, GL_LINE, GL_FILL}));
      case 2: return glShadeModel(one_of({GL_FLAT, GL_SMOOTH}));
      case 3: return glTranslated(v[0], -v[1], 0);
      case 4: return glRasterPos2f(v[0] * size, v[1] * size);
      case 5: return glLightfv(GL_LIGHT0, GL_POSITION, v.data());
      // The attribute and the colour set by the called list are undone by the pop, so a list must
      // keep the push and pop in their places among the rest.
      case 6: return glPushAttrib(GL_CURRENT_BIT), attribute(), glCallList(whole_primitive), glPopAttrib();
      default: return glCallList(whole_primitive);
    }
  }

  std::mt19937 random_;
};

class RandomLists : public Scene {
 protected:
  void SetUp() override {
    start({.width = size, .height = size});
    const GLubyte texels[] = {255, 0, 0, 255, 0, 255, 0, 200, 0, 0, 255, 255, 255, 255, 255, 100};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glFogi(GL_FOG_COORDINATE_SOURCE_EXT, GL_FOG_COORDINATE_EXT);
    glEnable(GL_LIGHT0);

    // Seed 0 belongs to these two lists alone, since the test uses higher seeds. The second list
    // continues with the numbers that the first left.
    Script script(0);
    glNewList(Script::vertices_only, GL_COMPILE);
    // There is no glBegin here, so vertices can call this list in the middle of a primitive.
    script.vertex(), script.attribute(), script.vertex();
    glEndList();
    glNewList(Script::whole_primitive, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    script.vertex(), glColor3f(1, 0.5, 0), script.vertex(), script.vertex();
    glEnd();
    glEndList();
  }

  // The picture and the state that `commands` leave, starting from surroundings of that seed.
  std::pair<Picture, StateSnapshot> outcome(unsigned surroundings, bool open, const std::function<void()>& commands) {
    // Whatever the commands change must be undone at the end, or the second of two compared runs
    // would start from another state.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    clear_to(black);
    Script(surroundings).surroundings();
    if (open) glBegin(GL_QUAD_STRIP);
    commands();
    if (open) glEnd();
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    // Taken before the pops, which would put the old values back and hide what the commands
    // changed.
    StateSnapshot state = snapshot_state();
    // The list mode tells how something is being recorded, not what the commands did, so it is
    // left out of the comparison.
    std::erase_if(state, [](const auto& entry) { return entry.first == GL_LIST_MODE; });
    glPopMatrix();
    glPopAttrib();
    return {picture(), state};
  }
};

TEST_F(RandomLists, GiveThePictureAndTheStateOfTheirCommands) {
  int drawn = 0;
  for (unsigned seed = 1; seed <= 80; ++seed) {
    const bool open = seed % 8 == 0;
    const auto commands = [=] { Script(seed).commands(open); };
    const auto record = [&](GLenum mode) { glNewList(1, mode), commands(), glEndList(); };
    // Seeds that are odd or open are recorded in advance. The other even seeds are recorded by
    // their first call, which executes at the same time.
    if (open || seed % 2) record(GL_COMPILE);

    for (unsigned call = 0; call < 4; ++call) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", call " << call);
      // An open sequence cannot be recorded this way, because outcome has already called glBegin
      // and glNewList is refused inside a primitive.
      const bool recording = call == 0 && !open && seed % 2 == 0;
      // Both runs get the same surroundings, and each of the four calls gets new ones: seed 1 uses
      // 4 to 7, seed 2 uses 8 to 11.
      const auto direct = outcome(seed * 4 + call, open, commands);
      const auto listed =
          outcome(seed * 4 + call, open, [&] { recording ? record(GL_COMPILE_AND_EXECUTE) : glCallList(1); });
      ASSERT_TRUE(same_picture(listed.first, direct.first));
      ASSERT_TRUE(same_state(listed.second, direct.second));
      drawn += size * size - direct.first.count(black);
    }
  }
  // At least a tenth of all pixels, 18432 of 184320, must have been drawn, so that the comparisons
  // are not mostly of black pictures.
  EXPECT_GT(drawn, 80 * 4 * size * size / 10);
}

}  // namespace
