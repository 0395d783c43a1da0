// Clipping against the frustum and the user's planes. New vertices are made behind the batch, in every array that
// the stages use, and last until the next primitive is clipped.
#pragma once

#include "pipeline/vertex_buffer.h"

namespace zephrel {

void choose_clip_interpolator(GLContext* gc);

// Each draws what is left. Under flat shading a line has the colours of b, and a triangle those of `provoking`, which
// is not one of its corners when it is part of a quad.
void clip_line(GLContext* gc, VertexIndex a, VertexIndex b);
void clip_triangle(GLContext* gc, VertexIndex a, VertexIndex b, VertexIndex c, VertexIndex provoking);

}  // namespace zephrel
