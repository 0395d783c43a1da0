// Lit colours against the lighting equation in double precision.
#include <array>
#include <limits>
#include <numbers>
#include <valarray>

#include "support/queries.h"
#include "support/scene.h"

namespace {

using Vector = std::valarray<double>;
using Floats = std::array<GLfloat, 4>;

double dot(const Vector& a, const Vector& b) { return (a * b).sum(); }
// The vector must not be zero, as its length is divided by.
Vector unit(const Vector& v) { return v / std::sqrt(dot(v, v)); }
Vector xyz(const Floats& v) { return {v[0], v[1], v[2]}; }

// The modelview of these tests: a quarter turn about z, then a step back.
void load_modelview() {
  // GL applies the last call first: a vertex is turned and then moved back. The functions turned
  // and placed repeat this by hand and must change together with it.
  glLoadIdentity();
  glTranslatef(0, 0, -4);
  glRotatef(90, 0, 0, 1);
}
// Serves normals and directions, which a translation leaves alone: (1, 0, 0) becomes (0, 1, 0).
// Points go through placed.
Vector turned(const Vector& v) { return {-v[1], v[0], v[2]}; }
Vector placed(const Vector& v) { return turned(v) + Vector{0, 0, -4}; }

struct Light {
  Floats position;
  bool shiny = false, spot = false, fades = false;

  static constexpr Floats ambient{0.1, 0.2, 0.1, 1}, diffuse{0.6, 0.3, 0.5, 1}, specular{0.5, 0.6, 0.7, 1};
  static constexpr Floats direction{-0.3, -0.6, -2, 0};

  // GL transforms the position and the spot direction by the modelview current at this call, so
  // load_modelview must come first. Each parameter is written whatever the kind of light, so
  // nothing remains from a light that used the same slot before, nor from the white default
  // specular of GL_LIGHT0.
  void apply(GLenum light) const {
    glEnable(light);
    glLightfv(light, GL_POSITION, position.data());
    glLightfv(light, GL_AMBIENT, ambient.data());
    glLightfv(light, GL_DIFFUSE, diffuse.data());
    glLightfv(light, GL_SPECULAR, (shiny ? specular : Floats{}).data());
    glLightfv(light, GL_SPOT_DIRECTION, direction.data());
    // A cutoff of 180 means no cone at all.
    glLightf(light, GL_SPOT_CUTOFF, spot ? 30 : 180);
    glLightf(light, GL_SPOT_EXPONENT, 6);
    glLightf(light, GL_CONSTANT_ATTENUATION, fades ? 0.5 : 1);
    glLightf(light, GL_LINEAR_ATTENUATION, fades ? 0.2 : 0);
    glLightf(light, GL_QUADRATIC_ATTENUATION, fades ? 0.1 : 0);
  }
};

struct Material {
  Floats ambient{0.3, 0.2, 0.4, 1}, diffuse{0.7, 0.8, 0.4, 0.6}, specular{0.6, 0.5, 0.3, 1}, emission{0.05, 0, 0.1, 1};
  float shininess = 12;

  void apply(GLenum face) const {
    glMaterialfv(face, GL_AMBIENT, ambient.data());
    glMaterialfv(face, GL_DIFFUSE, diffuse.data());
    glMaterialfv(face, GL_SPECULAR, specular.data());
    glMaterialfv(face, GL_EMISSION, emission.data());
    glMaterialf(face, GL_SHININESS, shininess);
  }
};

// Works in eye space: vertex, normal and lights all go through the same hand-made modelview. The
// constants for spot and attenuation repeat those in Light::apply. Alpha is that of the diffuse
// material, whatever the lights do.
Numbers lighting_equation(const std::vector<Light>& lights, const Material& material, bool local_viewer,
                          const Vector& object_position, const Vector& object_normal) {
  const Vector position = placed(object_position), normal = turned(object_normal);
  // 0.2 is GL's default scene ambient.
  Vector sum = xyz(material.emission) + 0.2 * xyz(material.ambient);
  for (const Light& light : lights) {
    const bool local = light.position[3] != 0;
    // The position is used undivided, so w must be 0 for a direction or 1 for a point.
    const Vector offset = local ? Vector(placed(xyz(light.position)) - position) : turned(xyz(light.position));
    const Vector to_light = unit(offset);
    const double distance = std::sqrt(dot(offset, offset));
    double factor = local && light.fades ? 1 / (0.5 + 0.2 * distance + 0.1 * distance * distance) : 1;
    // The spot's axis leads away from the light while to_light leads to it, hence the minus sign.
    // The result is the cosine of the angle off the axis, and the cone of 30 degrees ends at about
    // 0.866.
    const double aim = -dot(to_light, unit(turned(xyz(Light::direction))));
    if (light.spot) factor *= aim >= std::cos(std::numbers::pi / 6) ? std::pow(aim, 6) : 0;

    const double incidence = std::max(0.0, dot(normal, to_light));
    // The eye is at the origin of eye space, so a local viewer lies towards -position. Otherwise
    // the viewer counts as infinitely far along z.
    const Vector half = unit(to_light + (local_viewer ? unit(-position) : Vector{0, 0, 1}));
    // A vertex turned away from the light gets no highlight, even where the half vector would give
    // one.
    const double gloss =
        light.shiny && incidence > 0 ? std::pow(std::max(0.0, dot(normal, half)), material.shininess) : 0;
    sum += factor *
           (xyz(Light::ambient) * xyz(material.ambient) + incidence * xyz(Light::diffuse) * xyz(material.diffuse) +
            gloss * xyz(Light::specular) * xyz(material.specular));
  }
  return {std::min(sum[0], 1.0), std::min(sum[1], 1.0), std::min(sum[2], 1.0), material.diffuse[3]};
}

// Two and a half steps of an 8-bit colour.
constexpr double table_step = 2.5 / 255;

class Lighting : public Scene {
 protected:
  void start_lit(ZsimProcessor processor = ZSIM_CPU_SSE) {
    start({.processor = processor});
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The modelview moves the origin to z = -4, the middle of the depth range from 0 to 8.
    glOrtho(-4, 4, -4, 4, 0, 8);
    glMatrixMode(GL_MODELVIEW);
    load_modelview();
    glEnable(GL_LIGHTING);
    Material().apply(GL_FRONT_AND_BACK);
  }

  static Numbers lit_color(const Vector& position, const Vector& normal) {
    const Numbers record = feedback_of(
        GL_3D_COLOR,
        [&] {
          glBegin(GL_POINTS);
          glNormal3dv(&normal[0]);
          glVertex3dv(&position[0]);
          glEnd();
        },
        16);
    // The colour follows the token and three coordinates. A clipped vertex gives an empty result,
    // which then fails the comparison.
    return record.size() == 8 ? Numbers(record.begin() + 4, record.end()) : Numbers{};
  }

  static void expect_equation(const std::vector<Light>& lights, const Material& material = {},
                              bool local_viewer = false) {
    // Head-on, slanted, outside the cone, and turned away.
    const std::pair<Vector, Vector> vertices[] = {{{0, 0, 0}, {0, 0, 1}},
                                                  {{0.4, 0.2, 0.5}, unit({0.2, 0.4, 1})},
                                                  {{-3, 2, 0}, unit({1, 0, 1})},
                                                  {{0, 0, 0}, {0, 0, -1}}};
    for (const auto& [position, normal] : vertices) {
      EXPECT_TRUE(same_numbers(lit_color(position, normal),
                               lighting_equation(lights, material, local_viewer, position, normal), table_step));
    }
  }

  static constexpr Floats sun{1, 2, 4, 0}, lamp{0.5, 1, 3, 1};
};

TEST_F(Lighting, EveryKindOfLightFollowsTheEquation) {
  for (ZsimProcessor processor : all_processors) {
    start_lit(processor);
    expect_equation({});
    // Each bit of kind is one property: 11 is 8 + 2 + 1, a shiny spot with a local viewer that
    // does not fade. The fading bit goes to the near light only, as attenuation does not apply to
    // a direction.
    for (int kind = 0; kind < 16; ++kind) {
      SCOPED_TRACE(kind);
      const bool shiny = kind & 1, local_viewer = kind & 8;
      const Light far{sun, shiny, bool(kind & 2)}, close{lamp, shiny, bool(kind & 2), bool(kind & 4)};
      glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, local_viewer);
      far.apply(GL_LIGHT1);
      expect_equation({far}, {}, local_viewer);
      close.apply(GL_LIGHT6);
      expect_equation({far, close}, {}, local_viewer);
      // Switched off so that the next round can check the far light by itself again.
      glDisable(GL_LIGHT6);
    }
  }
}

TEST_F(Lighting, LightsStayInEyeSpaceWhenTheModelviewChanges) {
  start_lit();
  const Light light{sun, true};
  light.apply(GL_LIGHT0);
  const Vector origin{0, 0, 0}, normal = unit({1, 0, 2});
  const Numbers expected = lighting_equation({light}, {}, false, origin, normal);
  glPushMatrix();
  glRotatef(90, 0, 0, 1);
  // Under the second quarter turn this normal ends up where (1, 0, 2) was before it. The colour
  // stays the same only if the light did not turn along.
  EXPECT_TRUE(same_numbers(lit_color(origin, unit({0, -1, 2})), expected, table_step));
  glPopMatrix();
  EXPECT_TRUE(same_numbers(lit_color(origin, normal), expected, table_step));

  glEnable(GL_NORMALIZE);
  glScalef(0.5, 0.5, 0.5);
  EXPECT_TRUE(same_numbers(lit_color(origin, normal * 7.0), expected, table_step));
}

// Under a scale along x a normal leans away from x, as the surface does, whatever the length it is given at.
TEST_F(Lighting, NormalsGoThroughTheInverseTransposeAndComeOutOfUnitLength) {
  for (ZsimProcessor processor : all_processors) {
    SCOPED_TRACE(processor);
    start_lit(processor);
    const Light light{lamp, true};
    light.apply(GL_LIGHT0);
    // The scale comes after the light is set, so it affects the normals and not the light. The
    // inverse transpose takes (1, 0, 1) to (1/3, 0, 1), which has the direction of (1, 0, 3). The
    // result is expected at unit length although this test does not enable GL_NORMALIZE.
    glScalef(3, 1, 1);
    EXPECT_TRUE(same_numbers(lit_color({0, 0, 0}, {1, 0, 1}),
                             lighting_equation({light}, {}, false, {0, 0, 0}, unit({1, 0, 3})), table_step));
    EXPECT_TRUE(same_numbers(lit_color({0, 0, 0}, {0.5, 0, 0.5}),
                             lighting_equation({light}, {}, false, {0, 0, 0}, unit({1, 0, 3})), table_step));
  }
}

// Far beyond either end, where a processor's conversion to an integer gives up, and for NaN too.
TEST_F(Lighting, ALitColourIsClampedAndTruncated) {
  start_lit();
  constexpr float infinity = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // Truncation shows in 254.9, which becomes 254, and in the alpha of 0.5, where 127.5 becomes
  // 127. NaN is expected as 0.
  const std::pair<Floats, Numbers> cases[] = {{{254.9 / 255, 2, -1, 1}, {254 / 255.0, 1, 0, 127 / 255.0}},
                                              {{1e10, -1e10, 0.5, 1}, {1, 0, 127 / 255.0, 127 / 255.0}},
                                              {{infinity, nan, -infinity, 1}, {1, 0, 0, 127 / 255.0}}};
  for (const auto& [emission, expected] : cases) {
    // Ambient and diffuse colours are black and no light is on, so the emission passes through
    // unchanged.
    Material{.ambient = {}, .diffuse = {0, 0, 0, 0.5}, .emission = emission}.apply(GL_FRONT);
    EXPECT_TRUE(same_numbers(lit_color({0, 0, 0}, {0, 0, 1}), expected)) << emission[0] << " " << emission[1];
  }
}

TEST_F(Lighting, TheMaterialFollowsTheLastColourInEveryMode) {
  start_lit();
  const Light light{sun, true};
  light.apply(GL_LIGHT0);
  constexpr Floats color{0.2, 0.6, 0.4, 0.8};
  for (GLenum mode : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION, GL_AMBIENT_AND_DIFFUSE}) {
    for (GLenum face : {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK}) {
      SCOPED_TRACE(testing::Message() << mode << " " << face);
      Material material;
      // Tracking writes into the material itself, so each round has to restore it. This works
      // because tracking is off at this point; while it is on, glMaterial cannot change the
      // tracked parameter.
      material.apply(GL_FRONT_AND_BACK);
      glColorMaterial(face, mode);
      glColor4ub(51, 153, 102, 204);
      // Enabled only after the mode and the colour are set, so the current colour must be taken
      // over here without another glColor call.
      glEnable(GL_COLOR_MATERIAL);
      // Points are lit with the front material, so tracking the back one alone leaves the expected
      // colour as it was.
      if (face != GL_BACK) {
        if (mode == GL_AMBIENT || mode == GL_AMBIENT_AND_DIFFUSE) material.ambient = color;
        if (mode == GL_DIFFUSE || mode == GL_AMBIENT_AND_DIFFUSE) material.diffuse = color;
        if (mode == GL_SPECULAR) material.specular = color;
        if (mode == GL_EMISSION) material.emission = color;
      }
      expect_equation({light}, material);
      glDisable(GL_COLOR_MATERIAL);
    }
  }
}

TEST_F(Lighting, APopBringsBackWhichMaterialFollowsTheColour) {
  const auto material = [](GLenum name) {
    return answer_of<GLfloat>([=](GLfloat* out) { glGetMaterialfv(GL_FRONT, name, out); });
  };
  start_lit();
  const Numbers emission = material(GL_EMISSION);
  glEnable(GL_COLOR_MATERIAL);
  glPushAttrib(GL_LIGHTING_BIT);
  // With tracking on, this at once puts the current colour into the emission, which the pop must
  // undo as well. The mode it returns to is the default, ambient and diffuse.
  glColorMaterial(GL_FRONT_AND_BACK, GL_EMISSION);
  glPopAttrib();
  glColor3f(1, 0, 1);
  EXPECT_TRUE(same_numbers(material(GL_DIFFUSE), {1, 0, 1, 1}));
  EXPECT_TRUE(same_numbers(material(GL_EMISSION), emission));
}

TEST_F(Lighting, ABackFaceTakesTheBackMaterialAndTheTurnedNormal) {
  start_lit();
  const Light light{sun, true};
  // With a shininess of 0 the highlight has full strength wherever light falls, since the power is
  // always 1.
  const Material back{.diffuse = {0.2, 0.3, 0.9, 1}, .shininess = 0};
  light.apply(GL_LIGHT0);
  back.apply(GL_BACK);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  const Numbers sum = lighting_equation({light}, back, false, {0, 0, 0}, {0, 0, 1});
  const Rgb expected{int(sum[0] * 255), int(sum[1] * 255), int(sum[2] * 255)};
  for (GLenum control : {GL_SINGLE_COLOR_EXT, GL_SEPARATE_SPECULAR_COLOR_EXT}) {
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL_EXT, control);
    clear_to(black);
    glNormal3f(0, 0, -1);
    // The x values are given from right to left, which makes the rectangle clockwise and so shows
    // its back. Its normal (0, 0, -1) is turned round for that side, and the equation above
    // therefore takes (0, 0, 1).
    glRectf(2, -2, -2, 2);
    EXPECT_TRUE(same_color(picture().at(32, 32), expected, 2));
  }
  // Kept apart, the specular term is not in the primary colour.
  EXPECT_TRUE(same_numbers(lit_color({0, 0, 0}, {0, 0, 1}), lighting_equation({{sun}}, {}, false, {0, 0, 0}, {0, 0, 1}),
                           table_step));
}

TEST_F(Lighting, EachVertexKeepsItsOwnShininessWhileTablesComeAndGo) {
  start_lit();
  const Light light{sun, true};
  light.apply(GL_LIGHT0);
  constexpr int count = 50;
  const Numbers records = feedback_of(GL_3D_COLOR, [] {
    glBegin(GL_POINTS);
    for (int i = 0; i < count; ++i) {
      // As 7 and 50 share no factor, this goes through each exponent from 0 to 49 once, out of
      // order: 0, 7, 14 and so on to 49, then 6.
      glMaterialf(GL_FRONT, GL_SHININESS, i * 7 % count);
      glVertex2f(0, 0);
    }
    glEnd();
  });
  ASSERT_EQ(records.size(), 8u * count);
  for (int i = 0; i < count; ++i) {
    const Numbers expected =
        lighting_equation({light}, {.shininess = float(i * 7 % count)}, false, {0, 0, 0}, {0, 0, 1});
    EXPECT_TRUE(same_numbers({&records[8 * i + 4], &records[8 * i + 4] + 4}, expected, table_step)) << i;
  }
}

}  // namespace

TEST_F(Lighting, AConstantAttenuationAloneDividesTheLight) {
  start_lit();
  const Light light{lamp, true};
  light.apply(GL_LIGHT0);
  // Set after apply, which writes 1. With the other two terms at 0, the light's share is divided
  // by 2.
  glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 2);
  const Vector position{0.4, 0.2, 0.5}, normal = unit({0.2, 0.4, 1});
  const Numbers full = lighting_equation({light}, {}, false, position, normal),
                none = lighting_equation({}, {}, false, position, normal);
  Numbers halved(4);
  // The mean of the colours with and without the light keeps emission and scene ambient whole and
  // halves only the light's part. This holds because neither colour reaches the clamp at 1. Alpha
  // is not attenuated.
  for (int i = 0; i < 4; ++i) halved[i] = (full[i] + none[i]) / 2;
  halved[3] = full[3];
  EXPECT_TRUE(same_numbers(lit_color(position, normal), halved, table_step));
}

// A vertex at infinity lies in the same direction from every point, and the vector to a light at infinity is the
// difference of the two directions. The colour there shows where a line towards it leaves the window.
TEST_F(Lighting, AVertexAtInfinityIsLitFromTheDifferenceOfTheDirections) {
  for (ZsimProcessor processor : all_processors) {
    SCOPED_TRACE(processor);
    start({.processor = processor});
    for (GLenum matrix : {GL_PROJECTION, GL_MODELVIEW}) glMatrixMode(matrix), glLoadIdentity();
    constexpr Floats none{0, 0, 0, 1}, full{1, 1, 1, 1}, red{1, 0, 0, 1}, green{0, 1, 0, 1};
    constexpr Floats ahead{0, 0, 1, 0}, aslant{1, 0, 1, 0};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none.data());
    glMaterialfv(GL_FRONT, GL_AMBIENT, none.data());
    glMaterialfv(GL_FRONT, GL_DIFFUSE, full.data());
    for (auto [light, position, color] : {std::tuple{GL_LIGHT0, ahead, red}, {GL_LIGHT1, aslant, green}}) {
      glLightfv(light, GL_POSITION, position.data());
      glLightfv(light, GL_DIFFUSE, color.data());
      glLightfv(light, GL_SPECULAR, none.data());
      glEnable(light);
    }
    for (GLenum capability : {GL_LIGHTING, GL_NORMALIZE}) glEnable(capability);
    const Numbers line = feedback_of(GL_3D_COLOR, [] {
      glBegin(GL_LINES);
      glNormal3f(0, 0, 1);
      glVertex4f(0, 0, 0, 1);
      // With w = 0 this is the direction (1, 0, 0). Taken from the lights' directions it leaves
      // (-1, 0, 1) for the red light, at 45 degrees to the normal, and (0, 0, 1) for the green
      // one, straight along it.
      glVertex4f(1, 0, 0, 0);
      glEnd();
    });
    // A token and seven values for each end; the second end has its x at 8 and its colour from 11.
    ASSERT_EQ(line.size(), 15u);
    // Half way between the colour at the origin, (1, cos 45°, 0), and that at infinity, (cos 45°, 1, 0).
    EXPECT_NEAR(line[8], 64, 1e-3);
    // 180 is 255 times cos 45°, truncated. The line leaves the window where x equals w, which is
    // at one half: (0.5, 0, 0, 0.5).
    const double mixed = (255 + 180) / 2.0 / 255;
    EXPECT_TRUE(same_numbers({line[11], line[12], line[13]}, {mixed, mixed, 0}, 1.5 / 255));
  }
}
