// The queries of lights, materials, clip planes and pointers.
#include <optional>

#include "gl/context.h"
#include "gl/entry_points.h"
#include "gl/query_value.h"

namespace zephrel {

namespace {

// Answers the queries of lights, materials, clip planes and application pointers, which take an
// object or return an address and so have their own entry points. The lookup functions return an
// empty optional for a name or object they do not know, and their callers turn that into
// GL_INVALID_ENUM without writing to the output. Lights and materials share get_lighting, which
// takes the lookup as a template argument.
std::optional<QueryValue> light_value(const LightingState& lighting, GLenum light, GLenum name) {
  // One unsigned comparison covers both ends: a name below GL_LIGHT0 wraps round to a huge number,
  // as GL_LIGHT0 - 1 gives 0xFFFFFFFF, and fails like one that is too high.
  if (light - GL_LIGHT0 >= limits::lights) return {};
  const LightSource& source = lighting.sources[light - GL_LIGHT0];
  switch (name) {
    case GL_AMBIENT: return QueryValue::scaled_color(source.ambient);
    case GL_DIFFUSE: return QueryValue::scaled_color(source.diffuse);
    case GL_SPECULAR: return QueryValue::scaled_color(source.specular);
    case GL_POSITION: return source.position;
    case GL_SPOT_DIRECTION: return source.spot_direction;
    case GL_SPOT_EXPONENT: return source.spot_exponent;
    case GL_SPOT_CUTOFF: return source.spot_cutoff;
    case GL_CONSTANT_ATTENUATION: return source.constant_attenuation;
    case GL_LINEAR_ATTENUATION: return source.linear_attenuation;
    case GL_QUADRATIC_ATTENUATION: return source.quadratic_attenuation;
    default: return {};
  }
}

std::optional<QueryValue> material_value(const LightingState& lighting, GLenum face, GLenum name) {
  // GL_FRONT_AND_BACK is refused too, since a query has to name a single material.
  if (face != GL_FRONT && face != GL_BACK) return {};
  const MaterialParams& material = lighting.materials[face == GL_FRONT ? front_face : back_face];
  switch (name) {
    case GL_AMBIENT: return QueryValue::normalised(material.ambient);
    case GL_DIFFUSE: return QueryValue::normalised(material.diffuse);
    case GL_SPECULAR: return QueryValue::normalised(material.specular);
    // Emission is read as a scaled colour, unlike the three reflectances above, which are read as
    // plain normalised values.
    case GL_EMISSION: return QueryValue::scaled_color(material.emission);
    case GL_SHININESS: return material.shininess;
    case GL_COLOR_INDEXES: return material.color_indexes;
    default: return {};
  }
}

// Find must take the lighting state, an object and a name. An unknown object and an unknown name
// end in the same error.
template <auto Find, class T>
void get_lighting(GLenum object, GLenum name, T* out) {
  const GLContext* gc = context_outside_begin();
  if (!gc) return;
  const std::optional<QueryValue> value = Find(gc->lighting, object, name);
  if (!value) return gl_record_error(GL_INVALID_ENUM);
  value->write(out);
}

// The optional keeps two cases apart: a known pointer that is null is a valid answer, while an
// empty result means that the name is unknown.
std::optional<const void*> pointer_value(const GLContext* gc, GLenum name) {
  switch (name) {
    case GL_FEEDBACK_BUFFER_POINTER: return gc->feedback.buffer.base;
    case GL_SELECTION_BUFFER_POINTER: return gc->select.buffer.base;
    case GL_VERTEX_ARRAY_POINTER: return gc->arrays.vertex.pointer;
    case GL_NORMAL_ARRAY_POINTER: return gc->arrays.normal.pointer;
    case GL_COLOR_ARRAY_POINTER: return gc->arrays.color.pointer;
    case GL_INDEX_ARRAY_POINTER: return gc->arrays.index.pointer;
    case GL_TEXTURE_COORD_ARRAY_POINTER: return gc->arrays.texcoord.pointer;
    case GL_EDGE_FLAG_ARRAY_POINTER: return gc->arrays.edge_flag.pointer;
    case GL_FOG_COORDINATE_ARRAY_POINTER_EXT: return gc->arrays.fog_coord.pointer;
    default: return {};
  }
}

}  // namespace

void APIENTRY glGetLightfv(GLenum light, GLenum pname, GLfloat* params) {
  get_lighting<light_value>(light, pname, params);
}
void APIENTRY glGetLightiv(GLenum light, GLenum pname, GLint* params) {
  get_lighting<light_value>(light, pname, params);
}
void APIENTRY glGetMaterialfv(GLenum face, GLenum pname, GLfloat* params) {
  get_lighting<material_value>(face, pname, params);
}
void APIENTRY glGetMaterialiv(GLenum face, GLenum pname, GLint* params) {
  get_lighting<material_value>(face, pname, params);
}

void APIENTRY glGetClipPlane(GLenum plane, GLdouble* equation) {
  const GLContext* gc = context_outside_begin();
  if (!gc) return;
  // Relies on the same unsigned wrap as light_value to reject names below GL_CLIP_PLANE0.
  if (plane - GL_CLIP_PLANE0 >= limits::clip_planes) return gl_record_error(GL_INVALID_ENUM);
  QueryValue(gc->transform.clip_planes[plane - GL_CLIP_PLANE0]).write(equation);
}

void APIENTRY glGetPointerv(GLenum pname, void** params) {
  const GLContext* gc = context_outside_begin();
  if (!gc) return;
  // The const is cast away below only because GL's signature hands out a plain void pointer.
  const std::optional<const void*> pointer = pointer_value(gc, pname);
  if (!pointer) return gl_record_error(GL_INVALID_ENUM);
  *params = const_cast<void*>(*pointer);
}

// Forwards to the core call, so both names accept the same pointers and report the same errors.
void APIENTRY glGetPointervEXT_impl(GLenum pname, void** params) { glGetPointerv(pname, params); }

}  // namespace zephrel
