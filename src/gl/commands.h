// What display lists need of the state commands beyond their entry points.
#pragma once

#include "gl/api/types.h"
#include "gl/attributes.h"
#include "pipeline/lighting.h"

namespace zephrel {

constexpr bool is_material_color(GLenum name) {
  return name == GL_AMBIENT || name == GL_DIFFUSE || name == GL_SPECULAR || name == GL_EMISSION ||
         name == GL_AMBIENT_AND_DIFFUSE;
}

// The error that glMaterial records for these arguments, or GL_NO_ERROR. `first_value` matters for the shininess.
GLenum material_check_args(GLenum face, GLenum name, float first_value);

// For arguments that have passed that check. T is GLfloat or GLint.
template <class T>
MaterialChanges store_material_parameter(MaterialParams& material, GLenum name, const T* values);

}  // namespace zephrel
