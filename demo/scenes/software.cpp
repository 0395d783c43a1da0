// What the chip cannot draw: a stippled shell, dashed lines, a partial colour mask and a logic op.
#include <array>
#include <cmath>

#include "geometry.h"
#include "scene.h"

namespace demo {
namespace {

void draw_sky() {
  glBegin(GL_QUADS);
  glColor3f(0.16f, 0.10f, 0.24f);
  for (float x : {-1.0f, 1.0f}) glVertex2f(x, -1);
  glColor3f(0.02f, 0.05f, 0.12f);
  for (float x : {1.0f, -1.0f}) glVertex2f(x, 1);
  glEnd();
}

void draw_lit(const Mesh& mesh, float red, float green, float blue) {
  constexpr float shine[] = {0.7f, 0.7f, 0.7f, 1};
  const float color[] = {red, green, blue, 1};
  glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, color);
  glMaterialfv(GL_FRONT, GL_SPECULAR, shine);
  glMaterialf(GL_FRONT, GL_SHININESS, 30);
  glEnable(GL_LIGHTING);
  draw(mesh);
  glDisable(GL_LIGHTING);
}

// Every other pixel shows what lies inside.
void draw_shell() {
  std::array<GLubyte, 128> chequer;
  for (size_t i = 0; i < chequer.size(); ++i) chequer[i] = i / 4 % 2 ? 0xAA : 0x55;
  glPolygonStipple(chequer.data());
  glEnable(GL_POLYGON_STIPPLE);
  draw_lit(sphere(1.9f, 48), 0.2f, 0.6f, 1);
  glDisable(GL_POLYGON_STIPPLE);
}

void draw_orbit(float radius, float tilt, float width, GLushort dashes) {
  constexpr int steps = 90;
  glPushMatrix();
  glRotatef(tilt, 0, 0, 1);
  glLineWidth(width);
  glLineStipple(3, dashes);
  glBegin(GL_LINE_LOOP);
  for (int i = 0; i < steps; ++i) {
    const float angle = 6.2831853f * i / steps;
    glColor3f(0.7f + 0.3f * std::sin(angle), 0.9f, 0.7f + 0.3f * std::cos(angle));
    glVertex3f(radius * std::sin(angle), 0, radius * std::cos(angle));
  }
  glEnd();
  glPopMatrix();
}

void draw_orbits() {
  glEnable(GL_LINE_STIPPLE);
  draw_orbit(2.5f, -30, 3, 0x0F0F);
  glEnable(GL_LINE_SMOOTH);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  draw_orbit(3.0f, 25, 2.5f, 0x27FF);
  draw_orbit(3.5f, 0, 1.5f, 0x3333);
  glDisable(GL_BLEND);
  glDisable(GL_LINE_STIPPLE);
}

// Over the finished picture: one pane that lets only red through, and one that inverts.
void draw_panes() {
  for (GLenum matrix : {GL_PROJECTION, GL_MODELVIEW}) {
    glMatrixMode(matrix);
    glLoadIdentity();
  }
  glDisable(GL_DEPTH_TEST);
  glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE);
  glColor3f(0, 0.25f, 0.3f);
  glRectf(-0.75f, 0.1f, -0.15f, 0.7f);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  glEnable(GL_COLOR_LOGIC_OP);
  glLogicOp(GL_INVERT);
  glRectf(0.15f, -0.7f, 0.75f, -0.1f);
}

void draw_software() {
  glEnable(GL_STENCIL_TEST);  // leaves the sky and the ring to software too
  glClear(GL_DEPTH_BUFFER_BIT);
  draw_sky();
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glEnable(GL_LIGHT0);
  perspective(45, 2, 20);
  orbit(8, 20, 25);

  draw_lit(torus(1.1f, 0.45f), 1, 0.55f, 0.15f);
  draw_shell();
  draw_orbits();
  draw_panes();
}

const Scene scene("software", draw_software, 16);

}  // namespace
}  // namespace demo
