// The lights, the light model and the materials.
#include "gl/color.h"
#include "gl/commands.h"
#include "gl/entry_points.h"
#include "gl/parameters.h"
#include "pipeline/lighting.h"
#include "pipeline/power_table.h"

namespace zephrel {

namespace {

// Carries out the commands that set lights, the light model, materials and colour material. Float
// and integer entry points share templates, and the scalar forms widen their value to an array of
// four before they join the vector forms. Light and light model values are checked, stored in
// gc->lighting and announced with Dirty::lighting. Materials take another path, since they may
// change between glBegin and glEnd: the arguments are checked, pending vertices are dealt with,
// each face is stored, and the set of changes goes to light_update_materials.
constexpr float max_exponent = 128;
constexpr float max_spot_cutoff = 90;

// Both ends are allowed, so 0 and 128 pass and 128.5 does not. A NaN fails both comparisons and is
// refused.
constexpr bool is_exponent(float value) { return value >= 0 && value <= max_exponent; }
// Relies on the five scalar names having consecutive values in the GL headers, from the spot
// exponent to the quadratic attenuation.
constexpr bool is_scalar_light_parameter(GLenum name) {
  return name >= GL_SPOT_EXPONENT && name <= GL_QUADRATIC_ATTENUATION;
}

// The store_ functions return the error, if there is one.

GLenum store_light_scalar(LightSource& light, GLenum name, float value) {
  // Returns before the write when the value is invalid, so a refused command leaves the field as
  // it was.
  const auto store = [&](float& field, bool valid) -> GLenum {
    if (!valid) return GL_INVALID_VALUE;
    field = value;
    return GL_NO_ERROR;
  };
  switch (name) {
    case GL_SPOT_EXPONENT: return store(light.spot_exponent, is_exponent(value));
    case GL_SPOT_CUTOFF:
      // The special value no_spot_cutoff lies outside the ordinary range and is compared exactly;
      // anything else must be from 0 to 90.
      return store(light.spot_cutoff, value == no_spot_cutoff || (value >= 0 && value <= max_spot_cutoff));
    case GL_CONSTANT_ATTENUATION: return store(light.constant_attenuation, value >= 0);
    case GL_LINEAR_ATTENUATION: return store(light.linear_attenuation, value >= 0);
    // Takes whatever name is left, which is the quadratic attenuation only because the caller has
    // tested is_scalar_light_parameter first.
    default: return store(light.quadratic_attenuation, value >= 0);
  }
}

template <class T>
GLenum store_light_parameter(LightSource& light, const MatrixRecord& modelview, GLenum name, const T* values) {
  if (is_scalar_light_parameter(name)) return store_light_scalar(light, name, static_cast<float>(values[0]));
  switch (name) {
    case GL_AMBIENT: light.ambient = color_scale(color_from(values)); break;
    case GL_DIFFUSE: light.diffuse = color_scale(color_from(values)); break;
    case GL_SPECULAR: light.specular = color_scale(color_from(values)); break;
    // The modelview matrix of this moment is applied and the result stored, so later matrix
    // changes do not move the light. A position with w = 0 picks up no translation.
    case GL_POSITION: light.position = matrix_transform4(vec4_from(values), modelview); break;
    // Uses the upper 3 x 3 only, so translating the modelview does not bend the direction.
    case GL_SPOT_DIRECTION: light.spot_direction = matrix_transform_direction(vec3_from(values), modelview); break;
    default: return GL_INVALID_ENUM;
  }
  return GL_NO_ERROR;
}

template <class T>
void set_light(GLenum light, GLenum name, const T* values) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  // The subtraction is unsigned: a name below GL_LIGHT0 wraps to a huge index, so the single
  // comparison below refuses names on both sides of the range.
  const GLenum index = light - GL_LIGHT0;
  if (index >= limits::lights) return gl_record_error(GL_INVALID_ENUM);
  LightSource& source = gc->lighting.sources[index];
  // GL_NO_ERROR is zero, so the branch is taken only for a real error, and then neither the table
  // nor the dirty bit is touched.
  if (GLenum error = store_light_parameter(source, gc->matrices.modelview.top->matrix, name, values)) {
    return gl_record_error(error);
  }
  // Runs after every accepted parameter, not just the exponent, and so passes the stored exponent
  // rather than the incoming value.
  power_table_follow(gc, gc->derived_lighting.lights[index].spot_table, source.spot_exponent);
  invalidate(gc, Dirty::lighting);
}

template <class T>
void set_light_scalar(GLenum light, GLenum name, T value) {
  // The remaining three elements are zero, which gives the shared vector path a full array to
  // point at.
  const T values[4] = {value};
  if (accept_scalar(is_scalar_light_parameter(name))) set_light(light, name, values);
}

template <class T>
void set_light_model(GLenum name, const T* values) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  LightingState& lighting = gc->lighting;
  switch (name) {
    case GL_LIGHT_MODEL_LOCAL_VIEWER: lighting.local_viewer = values[0] != 0; break;
    case GL_LIGHT_MODEL_TWO_SIDE: lighting.two_sided = values[0] != 0; break;
    case GL_LIGHT_MODEL_AMBIENT: lighting.model_ambient = color_scale(color_from(values)); break;
    case GL_LIGHT_MODEL_COLOR_CONTROL_EXT: {
      const GLenum control = to_enum(values[0]);
      // Tested before the store; the early return also skips the invalidation, as nothing has
      // changed.
      if (control != GL_SINGLE_COLOR_EXT && control != GL_SEPARATE_SPECULAR_COLOR_EXT)
        return gl_record_error(GL_INVALID_ENUM);
      lighting.color_control = control;
      break;
    }
    default: return gl_record_error(GL_INVALID_ENUM);
  }
  invalidate(gc, Dirty::lighting);
}

template <class T>
void set_light_model_scalar(GLenum name, T value) {
  const T values[4] = {value};
  // Only the ambient colour needs more than one value. Unknown names get past this test and are
  // refused by the switch in set_light_model.
  if (accept_scalar(name != GL_LIGHT_MODEL_AMBIENT)) set_light_model(name, values);
}

// Allowed between glBegin and glEnd.
template <class T>
void set_material(GLenum face, GLenum name, const T* values) {
  GLContext* gc = current_context();
  // The value is read early only for the shininess; for other names the check gets 0 and ignores
  // it.
  const float shininess = name == GL_SHININESS ? static_cast<float>(values[0]) : 0;
  if (GLenum error = material_check_args(face, name, shininess)) return gl_record_error(error);
  // With the table in the cache, neither face can fail to get it.
  if (name == GL_SHININESS && !power_table_find(gc, shininess)) return gl_record_error(GL_OUT_OF_MEMORY);

  // Has to come before the stores: vertices already given belong to the material that was current
  // then.
  light_pending_vertices(gc);
  auto& materials = gc->lighting.materials;
  // GL_FRONT_AND_BACK passes both tests and stores to both faces. A face that was not named
  // reports an empty set of changes.
  const MaterialChanges front =
      face == GL_BACK ? MaterialChanges{} : store_material_parameter(materials[front_face], name, values);
  const MaterialChanges back =
      face == GL_FRONT ? MaterialChanges{} : store_material_parameter(materials[back_face], name, values);
  light_update_materials(gc, front, back);
  // Comes after the stores, so that a parameter tracked by glColorMaterial is settled last.
  apply_color_material(gc);
}

template <class T>
void set_material_scalar(GLenum face, GLenum name, T value, bool accepted) {
  const T values[4] = {value};
  // The entry points accept GL_SHININESS alone here, the one material parameter that is a single
  // number.
  if (!accepted) return gl_record_error(GL_INVALID_ENUM);
  set_material(face, name, values);
}

}  // namespace

// Stores without checking and returns which parameters were written. Call material_check_args
// first, because the default case treats any other name as the colour indexes.
template <class T>
MaterialChanges store_material_parameter(MaterialParams& material, GLenum name, const T* values) {
  switch (name) {
    case GL_AMBIENT: material.ambient = color_from(values); return MaterialChange::ambient;
    case GL_DIFFUSE: material.diffuse = color_from(values); return MaterialChange::diffuse;
    case GL_AMBIENT_AND_DIFFUSE:
      material.ambient = material.diffuse = color_from(values);
      return MaterialChange::ambient | MaterialChange::diffuse;
    case GL_SPECULAR: material.specular = color_from(values); return MaterialChange::specular;
    // Emission goes through color_scale like the light colours and the model's ambient colour; the
    // other material colours are stored as color_from returns them.
    case GL_EMISSION: material.emission = color_scale(color_from(values)); return MaterialChange::emission;
    case GL_SHININESS: material.shininess = static_cast<float>(values[0]); return MaterialChange::shininess;
    default: material.color_indexes = vec3_from(values); return MaterialChange::indexes;
  }
}

// The template's body is in this source file, so other source files can link only against the two
// element types instantiated here.
template MaterialChanges store_material_parameter(MaterialParams&, GLenum, const GLfloat*);
template MaterialChanges store_material_parameter(MaterialParams&, GLenum, const GLint*);

GLenum material_check_args(GLenum face, GLenum name, float first_value) {
  if (!is_face(face)) return GL_INVALID_ENUM;
  if (name == GL_SHININESS) return is_exponent(first_value) ? GL_NO_ERROR : GL_INVALID_VALUE;
  return is_material_color(name) || name == GL_COLOR_INDEXES ? GL_NO_ERROR : GL_INVALID_ENUM;
}

void APIENTRY glLightfv(GLenum light, GLenum pname, const GLfloat* params) { set_light(light, pname, params); }
void APIENTRY glLightiv(GLenum light, GLenum pname, const GLint* params) { set_light(light, pname, params); }
void APIENTRY glLightf(GLenum light, GLenum pname, GLfloat param) { set_light_scalar(light, pname, param); }
void APIENTRY glLighti(GLenum light, GLenum pname, GLint param) { set_light_scalar(light, pname, param); }

void APIENTRY glLightModelfv(GLenum pname, const GLfloat* params) { set_light_model(pname, params); }
void APIENTRY glLightModeliv(GLenum pname, const GLint* params) { set_light_model(pname, params); }
void APIENTRY glLightModelf(GLenum pname, GLfloat param) { set_light_model_scalar(pname, param); }
void APIENTRY glLightModeli(GLenum pname, GLint param) { set_light_model_scalar(pname, param); }

void APIENTRY glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) { set_material(face, pname, params); }
void APIENTRY glMaterialiv(GLenum face, GLenum pname, const GLint* params) { set_material(face, pname, params); }
void APIENTRY glMaterialf(GLenum face, GLenum pname, GLfloat param) {
  set_material_scalar(face, pname, param, pname == GL_SHININESS);
}
void APIENTRY glMateriali(GLenum face, GLenum pname, GLint param) {
  set_material_scalar(face, pname, param, pname == GL_SHININESS);
}

void APIENTRY glColorMaterial(GLenum face, GLenum mode) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (!is_face(face) || !is_material_color(mode)) return gl_record_error(GL_INVALID_ENUM);
  gc->lighting.color_material_face = face;
  gc->lighting.color_material_mode = mode;
  // Receives only the context, so the face and mode must already be stored.
  pick_color_material_procs(gc);
  apply_color_material(gc);
  invalidate(gc, Dirty::lighting);
}

}  // namespace zephrel
