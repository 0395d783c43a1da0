// What display lists need of the state commands beyond their entry points.
#pragma once

#include "gl/api/types.h"

namespace zephrel {

struct GLContext;

// The error that glMaterial records for these arguments, or GL_NO_ERROR. `first_value` matters for the shininess.
GLenum material_check_args(GLenum face, GLenum name, float first_value);

// glPolygonStipple for a pattern that is already packed, as PolygonStipple is.
void set_polygon_stipple(GLContext* gc, const GLubyte* pattern);

}  // namespace zephrel
