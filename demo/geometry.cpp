// The scenes' camera and solids.
#include "geometry.h"

#include <cmath>
#include <numbers>

#include "scene.h"

namespace demo {
namespace {

// Builds quad meshes from formulas, draws them in immediate mode and sets the camera matrices.
// Sphere and torus describe themselves as functions of s and t, which the grid builder samples;
// the cube lays out its faces itself. Building a mesh touches no GL state. The projection has to
// be set before the view, since it leaves the modelview matrix selected and the view loads into
// whichever matrix is selected.
constexpr float pi = std::numbers::pi_v<float>;

// A unit vector from two angles in radians. Both at 0 give +z, a quarter turn around gives +x, and
// a quarter turn above gives +y.
Vec3 direction(float around, float above) {
  return {std::sin(around) * std::cos(above), std::sin(above), std::cos(around) * std::cos(above)};
}

}  // namespace

Mesh surface(int columns, int rows, const std::function<SurfacePoint(float s, float t)>& point) {
  Mesh mesh;
  // Both ends are included, so there are (columns + 1) * (rows + 1) vertices. A closed surface has
  // its seam twice, with s = 0 and s = 1, which keeps the texture from running backwards there.
  // Both counts must be at least 1, as they are divisors.
  for (int row = 0; row <= rows; ++row) {
    for (int column = 0; column <= columns; ++column) {
      const float s = float(column) / columns, t = float(row) / rows;
      const auto [position, normal] = point(s, t);
      // In the first row `below` wraps around, but it is not used there. With 2 columns, the
      // vertex at row 1, column 1 has here = 4 and below = 1, giving the quad 0, 1, 4, 3.
      const unsigned here = mesh.vertices.size(), below = here - (columns + 1);
      mesh.vertices.push_back({position, normal, {s, t}});
      if (row > 0 && column > 0) mesh.quads.insert(mesh.quads.end(), {below - 1, below, here, here - 1});
    }
  }
  return mesh;
}

Mesh sphere(float radius, int slices) {
  return surface(slices, slices / 2, [=](float s, float t) {
    // The height angle goes from -90 to 90 degrees, half a turn, hence half as many rows as
    // slices. The first and last rows each shrink to a pole.
    const Vec3 n = direction(2 * pi * s, pi * (t - 0.5f));
    return SurfacePoint{{radius * n[0], radius * n[1], radius * n[2]}, n};
  });
}

Mesh torus(float ring_radius, float tube_radius, int slices) {
  return surface(slices, slices / 2, [=](float s, float t) {
    const Vec3 outward = direction(2 * pi * s, 0);
    SurfacePoint point{{}, direction(2 * pi * s, 2 * pi * t)};
    // The ring's centre line plus a tube radius along the normal. With radii 2 and 0.5, t = 0 lies
    // 2.5 from the axis and t = 0.5 lies 1.5 from it.
    for (int i = 0; i < 3; ++i) point.position[i] = ring_radius * outward[i] + tube_radius * point.normal[i];
    return point;
  });
}

Mesh cube(float side) {
  constexpr std::array<float, 2> corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  Mesh mesh;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      for (const auto& corner : corners) {
        Vertex vertex{{}, {}, corner};
        vertex.normal[axis] = sign;
        vertex.position[axis] = sign * side / 2;
        // The sign mirrors one direction within the face, so that opposite faces both run
        // counter-clockwise seen from outside.
        vertex.position[(axis + 1) % 3] = sign * side * (corner[0] - 0.5f);
        vertex.position[(axis + 2) % 3] = side * (corner[1] - 0.5f);
        // Taken before the push, the size is the new vertex's index. Faces share no vertices,
        // because their normals differ: 6 * 4 = 24.
        mesh.quads.push_back(mesh.vertices.size());
        mesh.vertices.push_back(vertex);
      }
    }
  }
  return mesh;
}

void draw(const Mesh& mesh, const std::function<void(const Vertex&)>& paint) {
  glBegin(GL_QUADS);
  for (unsigned index : mesh.quads) {
    const Vertex& vertex = mesh.vertices[index];
    if (paint) paint(vertex);
    // A normal or texture coordinate set by `paint` is overwritten here, whereas a colour stays in
    // force.
    glNormal3fv(vertex.normal.data());
    glTexCoord2fv(vertex.texture.data());
    glVertex3fv(vertex.position.data());
  }
  glEnd();
}

void perspective(double vertical_degrees, double near, double far) {
  // Dividing by 360 rather than 180 halves the angle. For 90 degrees the tangent is 1, so top =
  // near and right = near * 640 / 480.
  const double top = near * std::tan(vertical_degrees * pi / 360), right = top * width / height;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-right, right, -top, top, near, far);
  glMatrixMode(GL_MODELVIEW);
}

void orbit(float distance, float degrees_around, float degrees_above) {
  glLoadIdentity();
  // The call nearest the drawing applies first: the scene turns about y, tilts about x, and then
  // moves away from the eye.
  glTranslatef(0, 0, -distance);
  glRotatef(degrees_above, 1, 0, 0);
  glRotatef(-degrees_around, 0, 1, 0);
}

}  // namespace demo
