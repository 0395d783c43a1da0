// Smooth-shaded solids on a floor that fades into fog, with lines and points: the chip's plain triangles.
#include <cmath>

#include "geometry.h"
#include "scene.h"

namespace demo {
namespace {

// Used for both the clear colour and the fog, so that the floor's far edge dissolves into the
// background.
constexpr float haze[] = {0.10f, 0.12f, 0.22f, 1};
constexpr float floor_height = -1.5f;

// Maps normal components from -1..1 to colours from 0.1 to 1, so no side turns black.
void paint_by_normal(const Vertex& vertex) {
  const auto [x, y, z] = vertex.normal;
  glColor3f(0.55f + 0.45f * x, 0.55f + 0.45f * y, 0.55f + 0.45f * z);
}

void draw_at(const Mesh& mesh, Vec3 place, float tilt) {
  glPushMatrix();
  glTranslatef(place[0], place[1], place[2]);
  glRotatef(tilt, 1, 0, 0.5f);
  draw(mesh, paint_by_normal);
  glPopMatrix();
}

void draw_floor() {
  constexpr int reach = 40;
  glColor3f(0.22f, 0.26f, 0.36f);
  // x grows with s and z falls with t. The cross product of those two directions points up, in
  // agreement with the given normal.
  draw(surface(reach, reach, [](float s, float t) {
    return SurfacePoint{{reach * (2 * s - 1), floor_height, reach * (1 - 2 * t)}, {0, 1, 0}};
  }));

  glColor3f(0.45f, 0.75f, 0.9f);
  glBegin(GL_LINES);
  // Each step adds one line along z and one along x, 41 of each. They sit 0.03 above the floor so
  // that the two do not fight over depth.
  for (int i = -reach; i <= reach; i += 2) {
    for (int end : {-reach, reach}) glVertex3f(i, floor_height + 0.03f, end);
    for (int end : {-reach, reach}) glVertex3f(end, floor_height + 0.03f, i);
  }
  glEnd();
}

// A wavy ring around the solids.
void draw_ring(GLenum mode, float radius, int count) {
  glBegin(mode);
  for (int i = 0; i < count; ++i) {
    // The angle stops one step short of a full turn, so no vertex is doubled; GL_LINE_LOOP closes
    // the gap itself.
    const float angle = 6.2831853f * i / count;
    glColor3f(1, 0.7f + 0.3f * std::sin(2 * angle), 0.4f + 0.4f * std::cos(angle));
    glVertex3f(radius * std::sin(angle), 0.25f * std::sin(7 * angle), radius * std::cos(angle));
  }
  glEnd();
}

void draw_shapes() {
  glClearColor(haze[0], haze[1], haze[2], haze[3]);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glEnable(GL_FOG);
  glFogi(GL_FOG_MODE, GL_EXP2);
  glFogf(GL_FOG_DENSITY, 0.05f);
  glFogfv(GL_FOG_COLOR, haze);
  perspective(45, 2, 60);
  orbit(9, 25, 18);

  draw_floor();
  draw_at(torus(1.5f, 0.4f), {0, 0.3f, 0}, 40);
  draw_at(sphere(0.9f), {0.5f, 0.4f, 0}, 0);
  const Mesh box = cube(1.4f);
  for (int row = 0; row < 7; ++row) {
    // Raising the centre by 0.7, half the 1.4 given to cube, rests the boxes on the floor. The
    // rows run from z = -1 to z = -25.
    for (float side : {-5.0f, 5.0f}) draw_at(box, {side, floor_height + 0.7f, -1 - 4.0f * row}, 0);
  }

  glLineWidth(3);
  draw_ring(GL_LINE_LOOP, 2.7f, 300);
  glPointSize(4);
  draw_ring(GL_POINTS, 3.2f, 120);
}

const Scene scene("shapes", draw_shapes);

}  // namespace
}  // namespace demo
