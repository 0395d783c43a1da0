// A textured grid of 32 x 32 vertices, drawn from client arrays.
#include "workload.h"

namespace bench {
namespace {

constexpr int side = 32;

template <typename Function>
Function extension(const char* name) {
  return reinterpret_cast<Function>(wglGetProcAddress(name));
}

// Row by row: index 33 is column 1 of row 1, at (1/32, 1/32). The parameters end at 31/32, short
// of 1.
std::vector<Vertex> make_grid() {
  std::vector<Vertex> grid;
  for (int i = 0; i < side * side; ++i) grid.push_back(sheet_vertex(float(i % side) / side, float(i / side) / side));
  return grid;
}

// In strip order each triangle goes on from the one before, which the driver notices; otherwise hardly any does.
enum class Order { strips, scattered };

// Gives 31 x 31 cells of two triangles, so 1922 triangles and 5766 indices. The largest index is
// 1023, which fits a GLushort.
template <typename Index>
std::vector<Index> make_triangles(Order order) {
  std::vector<Index> indices;
  for (int row = 0; row < side - 1; ++row) {
    for (int column = 0; column < side - 1; ++column) {
      // The first cell has b = 0, a = 32, c = 33 and d = 1.
      const Index b = row * side + column, a = b + side, c = a + 1, d = b + 1;
      indices.insert(indices.end(), {a, b, c});
      // For that cell the second triangle is 33, 0, 1 in strip order, starting with the edge it
      // shares with the first, or 0, 1, 33 when scattered. Both have the same winding and cover
      // the same area; only the starting corner differs.
      order == Order::strips ? indices.insert(indices.end(), {c, b, d}) : indices.insert(indices.end(), {b, d, c});
    }
  }
  return indices;
}

void use_arrays() {
  use_perspective();
  make_texture(64);
  for (GLenum array : {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY}) glEnableClientState(array);
}

// GL keeps these addresses and not the data, so the vector must be non-empty and outlive the draw.
// Each step sets them anew, because copying a Step copies the captured vector to other storage.
void point_at(const std::vector<Vertex>& vertices) {
  glVertexPointer(3, GL_FLOAT, sizeof(Vertex), vertices[0].position);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), vertices[0].color);
  glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), vertices[0].texcoord);
}

// Needs a current context, for the set-up and for looking up the extension's functions. The step
// owns its indices and grid by value, since it runs long after this returns.
template <typename Index>
Step elements(Order order, bool locked) {
  use_arrays();
  const auto lock = extension<glLockArraysEXT_fn>("glLockArraysEXT");
  const auto unlock = extension<glUnlockArraysEXT_fn>("glUnlockArraysEXT");
  const std::vector<Index> indices = make_triangles<Index>(order);
  const GLenum type = sizeof(Index) == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
  return {int(indices.size() / 3), [=, grid = make_grid()] {
            point_at(grid);
            // The lock covers all 1024 vertices and comes after the pointers are set; the arrays
            // must not change until the unlock.
            if (locked) lock(0, grid.size());
            glDrawElements(GL_TRIANGLES, indices.size(), type, indices.data());
            if (locked) unlock();
          }};
}

Step array_strip() {
  constexpr int length = 250;
  use_arrays();
  return {length, [strip = sheet_strip(length)] {
            point_at(strip);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, length);
          }};
}

}  // namespace

Workloads array_workloads() {
  return {
      {"draw_arrays", "vertex", array_strip},
      {"elements_locked", "triangle", [] { return elements<GLuint>(Order::strips, true); }},
      {"elements_locked_scattered", "triangle", [] { return elements<GLuint>(Order::scattered, true); }},
      {"elements_unlocked", "triangle", [] { return elements<GLuint>(Order::strips, false); }},
      {"elements_unlocked_scattered", "triangle", [] { return elements<GLuint>(Order::scattered, false); }},
      {"elements_short", "triangle", [] { return elements<GLushort>(Order::strips, false); }},
  };
}

}  // namespace bench
