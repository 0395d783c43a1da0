// Texture names, bindings, parameters, the environment, generation state and completeness.
#include "support/textured_scene.h"

namespace {

using TextureObjects = TexturedScene;

// Reads from whichever object is bound to GL_TEXTURE_2D at the moment, so bind first. A refused
// query writes nothing, and the -1 then shows up in the comparison.
GLint parameter(GLenum name) {
  GLint value = -1;
  glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
  return value;
}

GLint bound_2d() {
  GLint name = -1;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
  return name;
}

TEST_F(TextureObjects, NamesGetObjectsWhenBoundAndLoseThemWhenDeleted) {
  start();
  GLuint names[3];
  glGenTextures(3, names);
  // glGenTextures merely reserves names. The object comes into being at the first bind, which also
  // fixes its target.
  EXPECT_FALSE(glIsTexture(names[0]));
  for (GLuint name : names) glBindTexture(GL_TEXTURE_2D, name);
  // names[0] became a 2D texture in the loop above, so the 1D target must refuse it.
  glBindTexture(GL_TEXTURE_1D, names[0]);
  EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
  glBindTexture(GL_TEXTURE_1D, 0xFFFFFFFF);

  // Mixes a name bound to 1D, zero, an unbound texture, the one still bound to 2D and a name
  // without an object. Zero and unknown names are skipped without an error, and deleting a bound
  // texture puts its target back to 0.
  const GLuint doomed[] = {0xFFFFFFFF, 0, names[1], names[2], 77};
  glDeleteTextures(5, doomed);
  EXPECT_EQ(bound_2d(), 0);
  EXPECT_TRUE(glIsTexture(names[0]));
  for (GLuint name : doomed) EXPECT_FALSE(glIsTexture(name));
}

TEST_F(TextureObjects, ParametersBelongToTheObject) {
  start();
  glBindTexture(GL_TEXTURE_2D, 1);
  // An enum given as a float is rounded to the nearest integer, so this has to read back as plain
  // GL_CLAMP.
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP + 0.4f);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, 0.25f);
  // Integer colours are scaled so that INT32_MAX becomes 1, then clamped: INT32_MIN gives -1 and
  // so 0, 1 << 30 gives 0.5, and 0 must come back as exactly 0.
  const GLint border[] = {INT32_MAX, INT32_MIN, 1 << 30, 0};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
  glBindTexture(GL_TEXTURE_2D, 2);
  EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
  EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_LINEAR);
  // Name 9 has no object and is passed over. The -3 for name 2 is clamped to 0, which differs from
  // the default priority of 1.
  const GLuint names[] = {2, 9};
  const GLfloat priorities[] = {-3, 1};
  glPrioritizeTextures(2, names, priorities);
  EXPECT_EQ(parameter(GL_TEXTURE_PRIORITY), 0);

  glBindTexture(GL_TEXTURE_2D, 1);
  EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_CLAMP);
  // Read as an integer, 0.25 becomes a quarter of INT32_MAX, about 1 << 29. The tolerance leaves
  // room for float rounding.
  EXPECT_NEAR(parameter(GL_TEXTURE_PRIORITY), 1 << 29, 1000);
  std::array<GLfloat, 4> color;
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, color.data());
  EXPECT_EQ(color, (std::array{1.0f, 0.0f, 0.5f, 0.0f}));
}

TEST_F(TextureObjects, BadArgumentsAreRefused) {
  start();
  // Static, because lambdas that become plain function pointers cannot capture locals.
  static GLuint name = 5;
  static GLint out[4];
  static GLboolean resident;
  // Name 5 has no object, which is why asking for its residency is an error. 10497.6f rounds to
  // 10498, one past GL_REPEAT. The filter control target accepts the call without an error.
  const std::pair<GLenum, void (*)()> cases[] = {
      {GL_INVALID_ENUM, [] { glBindTexture(GL_PROXY_TEXTURE_2D, 1); }},
      {GL_INVALID_VALUE, [] { glGenTextures(-1, &name); }},
      {GL_INVALID_VALUE, [] { glDeleteTextures(-1, &name); }},
      {GL_INVALID_VALUE, [] { glPrioritizeTextures(-1, &name, nullptr); }},
      {GL_INVALID_VALUE, [] { glAreTexturesResident(1, &name, &resident); }},
      {GL_INVALID_ENUM, [] { glTexParameteri(GL_PROXY_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP); }},
      {GL_INVALID_ENUM, [] { glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, 10497.6f); }},
      {GL_INVALID_ENUM, [] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR_MIPMAP_LINEAR); }},
      {GL_INVALID_ENUM, [] { glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, 1); }},
      {GL_INVALID_ENUM, [] { glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WIDTH, out); }},
      {GL_INVALID_ENUM, [] { glTexEnvi(GL_TEXTURE_2D, GL_TEXTURE_ENV_MODE, GL_DECAL); }},
      {GL_INVALID_ENUM, [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD); }},
      {GL_INVALID_ENUM, [] { glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, 1); }},
      {GL_NO_ERROR, [] { glTexEnvi(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_ENV_MODE, GL_DECAL); }},
      {GL_INVALID_ENUM, [] { glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP); }},
      {GL_INVALID_ENUM, [] { glTexGend(GL_S, GL_EYE_PLANE, 1); }},
      {GL_INVALID_ENUM, [] { glGetTexGeniv(GL_Q + 1, GL_TEXTURE_GEN_MODE, out); }},
      {GL_INVALID_OPERATION, [] { glBegin(GL_POINTS), glBindTexture(GL_TEXTURE_2D, 1), glEnd(); }},
  };
  // Reading the error after each command also clears it, so one case cannot spoil the next.
  for (const auto& c : cases) {
    c.second();
    EXPECT_EQ(glGetError(), c.first) << "case " << &c - cases;
  }
  EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
  EXPECT_EQ(bound_2d(), 0);
}

TEST_F(TextureObjects, ABindOrATableWithoutMemoryChangesNothing) {
  start();
  use_texture(1);
  const TexelImage image = load_noise(8, 8, 8);
  // Fails the first allocation of the command, then the second, and so on, until a run gets
  // through. After each failure the bound texture must still show its old image and name 900 must
  // not exist.
  const auto until_it_succeeds = [&](const auto& command) {
    for (unsigned n = 1;; ++n) {
      zsim_fail_allocation(n);
      command();
      // A positive count means that the command ended before it reached the allocation due to
      // fail, so this run succeeded.
      if (zsim_fail_allocation(0) > 0) return;
      ASSERT_EQ(glGetError(), GL_OUT_OF_MEMORY);
      ASSERT_TRUE(holds(image));
      ASSERT_FALSE(glIsTexture(900));
    }
  };
  until_it_succeeds([] { glBindTexture(GL_TEXTURE_2D, 900); });
  // The run that succeeded left 900 bound and alive. The next round needs texture 1 bound and 900
  // gone, or its checks would fail.
  glBindTexture(GL_TEXTURE_2D, 1);
  const GLuint name = 900;
  glDeleteTextures(1, &name);

  const GLfloat entry[] = {0, 1, 0};
  until_it_succeeds([&] { GL_EXTENSION(glColorTableEXT)(GL_TEXTURE_2D, GL_RGB, 1, GL_RGB, GL_FLOAT, entry); });
  EXPECT_TRUE(holds({8, 8, green}));
}

TEST_F(TextureObjects, EyePlanesGoThroughTheInverseModelview) {
  start();
  glTranslatef(3, 0, 0);
  glRotatef(90, 0, 0, 1);
  // The modelview takes object (x, y) to eye (3 - y, x), so 2x + 1 over object coordinates is 2Y +
  // 1 over eye coordinates: (0, 2, 0, 1). The object plane is stored as given.
  const GLdouble plane[] = {2, 0, 0, 1};
  glTexGendv(GL_R, GL_EYE_PLANE, plane);
  glTexGendv(GL_R, GL_OBJECT_PLANE, plane);
  std::array<GLint, 4> read;
  glGetTexGeniv(GL_R, GL_EYE_PLANE, read.data());
  EXPECT_EQ(read, (std::array{0, 2, 0, 1}));
  glGetTexGeniv(GL_R, GL_OBJECT_PLANE, read.data());
  EXPECT_EQ(read, (std::array{2, 0, 0, 1}));
}

TEST_F(TextureObjects, OnlyACompleteTextureIsDrawn) {
  start();
  const GLuint name = 1;
  // Residency decides the expected colour: the red image if resident, else the white of an
  // untextured draw. `each` starts as 2, neither true nor false, so an answer that was not written
  // shows up.
  const auto is_drawn = [&] {
    GLboolean each = 2;
    const GLboolean all = glAreTexturesResident(1, &name, &each);
    const Rgb expected = all ? red : white;
    EXPECT_TRUE(both_show([] { draw_textured({0, 0, 64, 64}); }, [&](int, int) { return expected; }));
    EXPECT_EQ(each, all);
    EXPECT_EQ(parameter(GL_TEXTURE_RESIDENT), all);
    return all;
  };
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, name);
  EXPECT_FALSE(is_drawn());
  // Loads 1x8, 1x4 and 1x2. The default minification filter uses mipmaps, so the chain stays
  // incomplete until level 3 brings the 1x1 image.
  for (int level : {0, 1, 2}) load_image(GL_RGB8, {1, 8 >> level, red}, level);
  EXPECT_FALSE(is_drawn());
  load_image(GL_RGB8, {1, 1, red}, 3);
  EXPECT_TRUE(is_drawn());
  // A level whose internal format differs from that of level 0 breaks the chain again.
  load_image(GL_RGB5, {1, 1, red}, 3);
  EXPECT_FALSE(is_drawn());
  // GL_LINEAR looks at level 0 alone, so the odd level 3 no longer matters.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  EXPECT_TRUE(is_drawn());
  load_image(GL_RGB8, {0, 8, red});
  EXPECT_FALSE(is_drawn());
}

TEST_F(TextureObjects, PopAttribBringsBackBindingParametersAndEnvironment) {
  start();
  use_texture(1);
  const TexelImage image = load_noise(16, 8, 8);
  glPushAttrib(GL_TEXTURE_BIT);
  // Texture 1 has no further levels, so it would be incomplete, and drawn untextured, if the pop
  // did not restore this filter.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  use_texture(2);
  load_image(GL_RGB8, {4, 4, green});
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glEnable(GL_TEXTURE_GEN_S);
  // The current colour is not in GL_TEXTURE_BIT and stays black after the pop, so a leftover
  // GL_MODULATE would blacken the image.
  glColor3f(0, 0, 0);
  draw_textured({0, 0, 8, 8});
  glPopAttrib();

  EXPECT_TRUE(holds(image));
  GLint mode;
  glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
  EXPECT_EQ(mode, GL_EYE_LINEAR);
}

// A name saved for one target may have become a texture of the other since. That binding stays as it is.
TEST_F(TextureObjects, PopAttribRestoresWhatItCanWithoutAnError) {
  constexpr GLuint one_d = 3, two_d = 4;
  start();
  glBindTexture(GL_TEXTURE_1D, one_d);
  glBindTexture(GL_TEXTURE_2D, two_d);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glPushAttrib(GL_TEXTURE_BIT);
  // Drops the 1D binding to 0 and frees the name, which the next line turns into a 2D texture.
  // Binding it to 1D in the pop would then be an invalid operation.
  glDeleteTextures(1, &one_d);
  glBindTexture(GL_TEXTURE_2D, one_d);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
  glPopAttrib();

  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  GLint bound_1d = -1, mode = -1;
  glGetIntegerv(GL_TEXTURE_BINDING_1D, &bound_1d);
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
  EXPECT_EQ(bound_1d, 0);
  EXPECT_EQ(mode, GL_MODULATE);
  EXPECT_EQ(bound_2d(), GLint{two_d});
  EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
  glBindTexture(GL_TEXTURE_2D, one_d);
  // The saved parameters belong to two_d. Had the pop written them to the texture bound at that
  // time, this would read GL_CLAMP and the next one GL_REPEAT.
  EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
  EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_CLAMP);
}

}  // namespace
