// A camera and a few solids for the scenes. Front faces run counter-clockwise.
#pragma once

#include <array>
#include <functional>
#include <vector>

namespace demo {

using Vec3 = std::array<float, 3>;

struct Vertex {
  Vec3 position;
  Vec3 normal;
  std::array<float, 2> texture;
};

// Quads, four indices each: fit for glDrawElements as well as for draw().
struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<unsigned> quads;
};

// A grid over s and t from 0 to 1, which are also its texture coordinates. Seen from the front, t runs upward
// where s runs to the right.
struct SurfacePoint {
  Vec3 position, normal;
};
Mesh surface(int columns, int rows, const std::function<SurfacePoint(float s, float t)>& point);

// Around the origin, with y as the axis.
Mesh sphere(float radius, int slices = 32);
Mesh torus(float ring_radius, float tube_radius, int slices = 48);
Mesh cube(float side);

// Between glBegin and glEnd, with normals and texture coordinates. `paint` runs before each vertex.
void draw(const Mesh& mesh, const std::function<void(const Vertex&)>& paint = {});

// Loads the projection matrix, and leaves the modelview matrix current.
void perspective(double vertical_degrees, double near, double far);

// Loads the modelview matrix with a view of the origin.
void orbit(float distance, float degrees_around, float degrees_above);

}  // namespace demo
