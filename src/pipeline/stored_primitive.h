// Drawing a whole primitive from arrays that a display list owns.
#pragma once

#include "pipeline/vertex_buffer.h"

namespace zephrel {

// Each array has `count` elements and is never written. Where one is null, every vertex takes the current value.
struct StoredPrimitive {
  GLenum mode;
  int count;
  Flags<BatchFormat> format;  // the sizes that the positions were given in, and texcoord4 when some q is not 1
  const Vec4* positions;      // never null
  const Vec3* normals;
  const Vec4* texcoords;
  const PackedColor* colors;
  const GLboolean* edges;
  const float* fog_coords;
};

// Draws as glBegin, the vertices and glEnd would, but in one batch, and leaves the current attributes alone. Not for
// use inside a primitive. False, with nothing drawn and no error, when the work arrays cannot grow or the colours
// would have to drive the lighting's material: the caller then issues the commands one by one.
bool draw_stored_primitive(GLContext* gc, const StoredPrimitive& primitive);

}  // namespace zephrel
