// Solids of several materials under a directional light and three coloured spot lights.
#include <cmath>

#include "geometry.h"
#include "scene.h"

namespace demo {
namespace {

using Floats = std::array<float, 4>;

// GL transforms a light's position and spot direction by the modelview matrix current at the call,
// so this must run after the camera is set. The fourth position component has to be non-zero,
// since a spot cone applies only to a positional light. The cutoff is a half angle, so 45 opens a
// cone 90 degrees wide.
void spot_light(GLenum light, const Floats& color, const Floats& position, const Vec3& direction) {
  glEnable(light);
  glLightfv(light, GL_DIFFUSE, color.data());
  glLightfv(light, GL_SPECULAR, color.data());
  glLightfv(light, GL_POSITION, position.data());
  glLightfv(light, GL_SPOT_DIRECTION, direction.data());
  glLightf(light, GL_SPOT_CUTOFF, 45);
  glLightf(light, GL_SPOT_EXPONENT, 14);
  // Constant attenuation stays at its default of 1, so at distance 10 the light falls to 1 / (1 +
  // 0.4), about 0.71.
  glLightf(light, GL_QUADRATIC_ATTENUATION, 0.004f);
}

// The colour reaches the lit material only because GL_COLOR_MATERIAL is enabled. Specular colour
// is not set here and carries over from the caller.
void draw_solid(const Mesh& mesh, const Vec3& place, float tilt, const Vec3& color, float shininess) {
  glColor3fv(color.data());
  glMaterialf(GL_FRONT, GL_SHININESS, shininess);
  glPushMatrix();
  glTranslatef(place[0], place[1], place[2]);
  glRotatef(tilt, 1, 0.3f, 0.4f);
  draw(mesh);
  glPopMatrix();
}

void draw_lights() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  perspective(40, 1, 60);
  orbit(11, 15, 24);
  for (GLenum capability : {GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING, GL_LIGHT0, GL_COLOR_MATERIAL})
    glEnable(capability);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
  glLightfv(GL_LIGHT0, GL_POSITION, Floats{-1, 1.5f, 2, 0}.data());
  glLightfv(GL_LIGHT0, GL_DIFFUSE, Floats{0.25f, 0.25f, 0.3f, 1}.data());
  spot_light(GL_LIGHT1, {1, 0.45f, 0.25f, 1}, {-4, 5, 3, 1}, {0.35f, -1, -0.45f});
  spot_light(GL_LIGHT2, {0.3f, 0.55f, 1, 1}, {5, 5, 2, 1}, {-0.45f, -1, -0.3f});
  spot_light(GL_LIGHT3, {0.8f, 0.9f, 0.6f, 1}, {0, 6, 2, 1}, {0, -1, -0.5f});

  // Fixed-function lighting is computed per vertex, so the floor needs this fine a grid for the
  // spot cones to show.
  const Mesh floor = surface(120, 120, [](float s, float t) {
    return SurfacePoint{{30 * s - 15, -1.2f, 10 - 30 * t}, {0, 1, 0}};
  });
  // Drawn before the specular colour is set, the floor keeps GL's default black specular and shows
  // no highlights.
  draw_solid(floor, {0, 0, 0}, 0, {0.55f, 0.55f, 0.55f}, 0);
  glMaterialfv(GL_FRONT, GL_SPECULAR, Floats{0.9f, 0.9f, 0.9f, 1}.data());
  draw_solid(sphere(1.2f, 96), {-2.8f, 0, 0.5f}, 0, {0.9f, 0.85f, 0.8f}, 70);
  draw_solid(torus(1.2f, 0.45f, 96), {0.2f, 0.3f, -0.5f}, 50, {0.9f, 0.7f, 0.2f}, 30);
  draw_solid(sphere(0.9f, 96), {3, -0.3f, 0.8f}, 0, {0.6f, 0.8f, 0.9f}, 8);
}

const Scene scene("lights", draw_lights);

}  // namespace
}  // namespace demo
