// Drawing from a locked range, whose vertices are processed once for many lists of indices.
#pragma once

#include "base/vec.h"
#include "pipeline/array_state.h"

namespace zephrel {

// After validation. The indices are 32-bit words at any address. False when the draw must take the ordinary path.
bool draw_locked_range(GLContext* gc, GLenum mode, int count, const void* indices);

// Each gives the first `count` elements the values that the matching command would.
void convert_array(const VertexArrayState& array, Vec4* coordinates, int count);
void convert_array(const VertexArrayState& array, Vec2* texcoords, int count);
void convert_array(const VertexArrayState& array, Vec3* normals, int count);
void convert_array(const VertexArrayState& array, PackedColor* colors, int count);
void convert_array(const VertexArrayState& array, float* fog_coords, int count);
void convert_array(const VertexArrayState& array, GLboolean* edge_flags, int count);

}  // namespace zephrel
