// Selection: the vertices of whatever would be drawn make a hit.
#include "pipeline/batch.h"
#include "pipeline/corners.h"
#include "pipeline/decompose.h"
#include "pipeline/render.h"

namespace zephrel {
namespace {

// Records the window depth of each vertex of a primitive as a selection hit and draws nothing.
// Polygons pass the facing and culling test first, strips and the like being split into faces,
// while points and lines go straight to the recording loop.
void select_vertex_hit(GLContext* gc, size_t vertex) { select_record_hit(gc, gc->vb.window_positions[vertex].z); }

template <class Vertices>
void select_vertices(GLContext* gc, Vertices vertices, int count) {
  for (int i = 0; i < count; ++i) select_vertex_hit(gc, vertex_at(vertices, i));
}

template <class Vertices>
void select_polygon(GLContext* gc, Vertices vertices, int count) {
  if (!is_culled(gc, face_of(gc, telling_corners(gc->vb, vertices, count).area())))
    select_vertices(gc, vertices, count);
}

template <class Vertices>
void select_primitives(GLContext* gc, GLenum mode, Vertices vertices, int count) {
  if (mode == GL_POLYGON) return select_polygon(gc, vertices, count);
  // An odd last vertex makes no line and must not hit: of 5 vertices, 4 count.
  if (mode == GL_LINES) return select_vertices(gc, vertices, count - count % 2);
  if (class_of(mode) != PrimitiveClass::polygons) return select_vertices(gc, vertices, count);

  // Serves triangles and quads alike, the pack giving 3 or 4 corners. A vertex shared by several
  // unculled faces is recorded for each.
  auto select_face = [gc](auto... corner) {
    const VertexIndex corners[] = {corner...};
    select_polygon<IndexList>(gc, corners, sizeof...(corner));
  };
  for_each_face(mode, vertices, count, select_face, select_face);
}

}  // namespace

void select_batch(GLContext* gc, GLenum mode, VertexIndex first, int count) {
  select_primitives(gc, mode, first, count);
}
void select_indexed(GLContext* gc, GLenum mode, IndexList list, int count) { select_primitives(gc, mode, list, count); }

}  // namespace zephrel
