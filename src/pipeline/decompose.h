// The primitives that a run or list of vertices stands for. Vertices that complete none are ignored.
#pragma once

#include "pipeline/vertex_buffer.h"

namespace zephrel {

// Calls restart() where a line stipple begins anew, and line(a, b) for each segment.
template <class Vertices, class Restart, class Line>
void for_each_line(GLenum mode, Vertices vertices, int count, BatchPart part, Restart restart, Line line) {
  auto at = [vertices](int i) { return VertexIndex(vertex_at(vertices, i)); };
  if (mode == GL_LINES) {
    for (int i = 1; i < count; i += 2) {
      if (!part.resumed) restart();
      line(at(i - 1), at(i));
    }
    return;
  }

  // A resumed loop keeps its very first vertex in front, only to close on it.
  const bool loop = mode == GL_LINE_LOOP;
  if (!part.resumed) restart();
  for (int i = loop && part.resumed ? 2 : 1; i < count; ++i) line(at(i - 1), at(i));
  if (loop && !part.unfinished && count > 1) line(at(count - 1), at(0));
}

// For every polygon mode but GL_POLYGON itself. The corners come in the order of the boundary, the provoking one last.
template <class Vertices, class Triangle, class Quad>
void for_each_face(GLenum mode, Vertices vertices, int count, Triangle triangle, Quad quad) {
  auto at = [vertices](int i) { return VertexIndex(vertex_at(vertices, i)); };
  switch (mode) {
    case GL_TRIANGLES:
      for (int i = 2; i < count; i += 3) triangle(at(i - 2), at(i - 1), at(i));
      break;
    case GL_TRIANGLE_STRIP:
      for (int i = 2; i < count; ++i) triangle(at(i - 2 + (i & 1)), at(i - 1 - (i & 1)), at(i));
      break;
    case GL_TRIANGLE_FAN:
      for (int i = 2; i < count; ++i) triangle(at(0), at(i - 1), at(i));
      break;
    case GL_QUADS:
      for (int i = 3; i < count; i += 4) quad(at(i - 3), at(i - 2), at(i - 1), at(i));
      break;
    case GL_QUAD_STRIP:
      for (int i = 3; i < count; i += 2) quad(at(i - 1), at(i - 3), at(i - 2), at(i));
      break;
  }
}

}  // namespace zephrel
