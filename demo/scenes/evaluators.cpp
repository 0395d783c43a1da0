// A bicubic patch with automatic normals, lit from both sides, with its grid lines and control points.
#include "geometry.h"
#include "scene.h"

namespace demo {
namespace {

// Draws one curved patch from a 4 by 4 grid of heights with GL's two-dimensional evaluators. The
// maps are loaded once; a lit, filled mesh comes from them first, then a coarser mesh of lines,
// and last the control points themselves. The view must be set before the surface is drawn, since
// the light's direction is transformed by it. The object at the end enters the scene into the
// common list during static initialisation.
constexpr int order = 4;
constexpr float heights[order][order] = {
    {1.2f, -1, 1, -0.6f}, {0, 3.5f, -3, 0.6f}, {-1.5f, 2, -2.5f, 1.5f}, {0.8f, -2, 1.5f, 0.2f}};
constexpr float corner_colors[2][2][4] = {{{1, 0.35f, 0.2f, 1}, {1, 0.85f, 0.2f, 1}},
                                          {{0.6f, 0.3f, 0.9f, 1}, {0.2f, 0.8f, 0.8f, 1}}};

// Spreads the indices 0 to 3 over -3, -1, 1, 3: i along x, and j along z in the opposite
// direction.
Vec3 control_point(int i, int j) { return {2.0f * i - 3, heights[i][j], 3 - 2.0f * j}; }

void define_maps() {
  Vec3 points[order][order];
  for (int i = 0; i < order * order; ++i) points[i / order][i % order] = control_point(i / order, i % order);
  // Strides are counted in floats. The first index of `points` goes with u, so a step in u skips a
  // row of 4 points, 12 floats, and a step in v skips 3.
  glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3 * order, order, 0, 1, 3, order, points[0][0].data());
  // Order 2 in both directions blends the four corner colours linearly. The map is enabled later,
  // for the filled surface alone.
  glMap2f(GL_MAP2_COLOR_4, 0, 1, 8, 2, 0, 1, 4, 2, corner_colors[0][0]);
  glEnable(GL_MAP2_VERTEX_3);
}

void draw_surface() {
  constexpr float white[] = {0.7f, 0.7f, 0.7f, 1}, sun[] = {-1, 3, 2, 0};
  // The pop at the end takes back all the enables below. The grid lines and points then appear
  // unlit, in the colours given by glColor.
  glPushAttrib(GL_ENABLE_BIT);
  for (GLenum capability :
       {GL_LIGHTING, GL_LIGHT0, GL_COLOR_MATERIAL, GL_AUTO_NORMAL, GL_MAP2_COLOR_4, GL_POLYGON_OFFSET_FILL})
    glEnable(capability);
  glLightfv(GL_LIGHT0, GL_POSITION, sun);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 40);
  // Pushes the filled surface back in depth, so that the grid lines drawn on it later are not lost
  // in it.
  glPolygonOffset(2, 8);
  glMapGrid2f(64, 0, 1, 64, 0, 1);
  glEvalMesh2(GL_FILL, 0, 64, 0, 64);
  glPopAttrib();
}

void draw_evaluators() {
  glClearColor(0.08f, 0.09f, 0.12f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  perspective(36, 4, 30);
  orbit(13, 25, 32);
  glEnable(GL_DEPTH_TEST);
  define_maps();
  draw_surface();

  glColor3f(0.1f, 0.1f, 0.15f);
  // 16 divides 64, so the ends of each line segment coincide with points of the filled mesh.
  glMapGrid2f(16, 0, 1, 16, 0, 1);
  glEvalMesh2(GL_LINE, 0, 16, 0, 16);

  glColor3f(1, 1, 1);
  glPointSize(5);
  glBegin(GL_POINTS);
  for (int i = 0; i < order * order; ++i) glVertex3fv(control_point(i / order, i % order).data());
  glEnd();
}

const Scene scene("evaluators", draw_evaluators);

}  // namespace
}  // namespace demo
