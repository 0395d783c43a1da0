// Texture parameters, the texture environment and texture generation: commands, queries and the attribute group.
#include "gl/color.h"
#include "gl/context.h"
#include "gl/entry_points.h"
#include "gl/query_value.h"
#include "gl/shared_lock.h"
#include "texture/object.h"
#include "texture/texture.h"

namespace zephrel {
namespace {

// The scalar commands pass one value, and so cannot set what has four.
enum class Values { one, all };

// A float or double is clamped to 0..0xFFFF before it is rounded, so no negative or huge value
// reaches the conversion to GLenum. 9729.0 becomes GL_LINEAR, while -1 becomes 0 and 70000 becomes
// 0xFFFF, for the caller's list of tokens to judge.
template <class T>
GLenum to_enum(T value) {
  if constexpr (std::is_integral_v<T>) {
    return static_cast<GLenum>(value);
  } else {
    constexpr T largest_token = 0xFFFF;
    return round_nearest(static_cast<float>(clamp_to<T>(value, 0, largest_token)));
  }
}

// Stores a token that is one of those allowed.
template <class... Tokens>
bool set_one_of(GLenum& field, GLenum value, Tokens... allowed) {
  if (((value != static_cast<GLenum>(allowed)) && ...)) return false;
  field = value;
  return true;
}

// Works on whatever `parameters` it is given, and stores nothing when it returns false: for an
// unknown name, a token that is not allowed, or a colour from a scalar command.
template <class T>
bool change_parameter(TextureParameters& parameters, GLenum name, const T* values, Values given) {
  switch (name) {
    case GL_TEXTURE_WRAP_S: return set_one_of(parameters.wrap_s, to_enum(*values), GL_CLAMP, GL_REPEAT);
    case GL_TEXTURE_WRAP_T: return set_one_of(parameters.wrap_t, to_enum(*values), GL_CLAMP, GL_REPEAT);
    case GL_TEXTURE_MAG_FILTER: return set_one_of(parameters.mag_filter, to_enum(*values), GL_NEAREST, GL_LINEAR);
    case GL_TEXTURE_MIN_FILTER:
      return set_one_of(parameters.min_filter, to_enum(*values), GL_NEAREST, GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST,
                        GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR);
    case GL_TEXTURE_PRIORITY: parameters.priority = clamp01(to_unit(*values)); return true;
    case GL_TEXTURE_BORDER_COLOR:
      // A scalar command passes the address of its single argument, so reading four components
      // from it would run past the end.
      if (given == Values::one) return false;
      parameters.border_color = color_clamp01(color_from(values));
      return true;
    default: return false;
  }
}

template <Values Given, class T>
void tex_parameter(GLenum target, GLenum name, const T* values) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (!bindable_target(target)) return gl_record_error(GL_INVALID_ENUM);
  // The lock spans the copy and the store, so that no change by another thread is lost in between.
  const SharedObjectsLock lock;
  TextureObject* texture = bound_texture(gc, target);
  // A copy is changed, as set_texture_parameters compares the old minifying filter with the new
  // one. Changed in place, the two would be equal and the completeness check would be skipped.
  TextureParameters parameters = texture->parameters;
  if (!change_parameter(parameters, name, values, Given)) return gl_record_error(GL_INVALID_ENUM);
  set_texture_parameters(gc, texture, parameters);
}

// Priority and border colour are marked as normalised, unlike the tokens, so that an integer query
// can scale them. Residency is not a stored parameter but is worked out at the call, under the
// same lock.
std::optional<QueryValue> parameter_value(GLContext* gc, GLenum target, GLenum name) {
  if (!bindable_target(target)) return std::nullopt;
  const SharedObjectsLock lock;
  TextureObject* texture = bound_texture(gc, target);
  const TextureParameters& parameters = texture->parameters;
  switch (name) {
    case GL_TEXTURE_WRAP_S: return parameters.wrap_s;
    case GL_TEXTURE_WRAP_T: return parameters.wrap_t;
    case GL_TEXTURE_MAG_FILTER: return parameters.mag_filter;
    case GL_TEXTURE_MIN_FILTER: return parameters.min_filter;
    case GL_TEXTURE_PRIORITY: return QueryValue::normalised(parameters.priority);
    case GL_TEXTURE_BORDER_COLOR: return QueryValue::normalised(parameters.border_color);
    case GL_TEXTURE_RESIDENT: return is_drawable(gc, texture);
    default: return std::nullopt;
  }
}

constexpr bool is_env_target(GLenum target) {
  return target == GL_TEXTURE_ENV || target == GL_TEXTURE_FILTER_CONTROL_EXT;
}

// Changes the context's state in place: each case checks before it stores, so a refusal leaves
// nothing half done. The bias is kept as given, without a clamp.
template <class T>
bool change_env(TexEnvState& env, GLenum name, const T* values, Values given) {
  switch (name) {
    case GL_TEXTURE_ENV_MODE:
      return set_one_of(env.mode, to_enum(*values), GL_BLEND, GL_REPLACE, GL_MODULATE, GL_DECAL);
    case GL_TEXTURE_LOD_BIAS_EXT: env.lod_bias = static_cast<float>(*values); return true;
    case GL_TEXTURE_ENV_COLOR:
      if (given == Values::one) return false;
      env.color = color_clamp01(color_from(values));
      return true;
    default: return false;
  }
}

// The environment belongs to the context and not to a shared texture, so no lock is taken.
template <Values Given, class T>
void tex_env(GLenum target, GLenum name, const T* values) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (!is_env_target(target) || !change_env(gc->texture.env, name, values, Given)) {
    return gl_record_error(GL_INVALID_ENUM);
  }
  invalidate(gc, Dirty::texture);
}

std::optional<QueryValue> env_value(GLContext* gc, GLenum target, GLenum name) {
  if (!is_env_target(target)) return std::nullopt;
  switch (name) {
    case GL_TEXTURE_ENV_MODE: return gc->texture.env.mode;
    case GL_TEXTURE_ENV_COLOR: return QueryValue::normalised(gc->texture.env.color);
    case GL_TEXTURE_LOD_BIAS_EXT: return gc->texture.env.lod_bias;
    default: return std::nullopt;
  }
}

// GL_S to GL_Q are consecutive, so GL_R, two after GL_S, picks gen[2]. Any other token gives null,
// which the callers turn into an error.
TexGenState* gen_state(GLContext* gc, GLenum coordinate) {
  return is_between(coordinate, GL_S, GL_Q) ? &gc->texture.gen[coordinate - GL_S] : nullptr;
}

template <class T>
bool change_gen(GLContext* gc, GLenum coordinate, GLenum name, const T* values, Values given) {
  TexGenState* gen = gen_state(gc, coordinate);
  if (!gen) return false;
  if (name == GL_TEXTURE_GEN_MODE) {
    const GLenum mode = to_enum(*values);
    // Sphere mapping makes only s and t. This has to come before set_one_of, which would already
    // store the mode for r or q.
    if (mode == GL_SPHERE_MAP && coordinate > GL_T) return false;
    if (!set_one_of(gen->mode, mode, GL_EYE_LINEAR, GL_OBJECT_LINEAR, GL_SPHERE_MAP)) return false;
    invalidate(gc, Dirty::texgen);
    return true;
  }
  if (given == Values::one || (name != GL_OBJECT_PLANE && name != GL_EYE_PLANE)) return false;
  const Vec4 plane{float(values[0]), float(values[1]), float(values[2]), float(values[3])};
  if (name == GL_OBJECT_PLANE) {
    gen->object_plane = plane;
  } else {
    // The plane is taken to eye space with the inverse of the modelview matrix of this moment, as
    // GL defines it. Later changes of the matrix do not move it, and a query returns the
    // transformed plane, not the one given.
    gen->eye_plane = matrix_transform_plane(plane, update_modelview_inverse(gc));
  }
  return true;
}

template <Values Given, class T>
void tex_gen(GLenum coordinate, GLenum name, const T* values) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (!change_gen(gc, coordinate, name, values, Given)) return gl_record_error(GL_INVALID_ENUM);
  // Mode and planes both decide the generated coordinates, so either change is flagged.
  gc->arrays.changed |= ClientArray::texcoord;
}

std::optional<QueryValue> gen_value(GLContext* gc, GLenum coordinate, GLenum name) {
  const TexGenState* gen = gen_state(gc, coordinate);
  if (!gen) return std::nullopt;
  switch (name) {
    case GL_TEXTURE_GEN_MODE: return gen->mode;
    case GL_OBJECT_PLANE: return gen->object_plane;
    case GL_EYE_PLANE: return gen->eye_plane;
    default: return std::nullopt;
  }
}

// ValueOf is one of the three lookups above, fixed at compile time; for gen_value `target` carries
// the coordinate. An empty value becomes GL_INVALID_ENUM and leaves `out` unwritten.
template <auto ValueOf, class T>
void query(GLenum target, GLenum name, T* out) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  const std::optional<QueryValue> value = ValueOf(gc, target, name);
  if (!value) return gl_record_error(GL_INVALID_ENUM);
  value->write(out);
}

}  // namespace

// Both callers here hold SharedObjectsLock. Whether the mipmap levels matter depends on the
// minifying filter: going from GL_LINEAR to GL_LINEAR_MIPMAP_LINEAR makes the smaller levels
// necessary. So completeness is checked again when the filter changes, and after the exchange,
// once the texture has its new value.
void set_texture_parameters(GLContext* gc, TextureObject* texture, const TextureParameters& parameters) {
  const GLenum old_min_filter = std::exchange(texture->parameters, parameters).min_filter;
  if (parameters.min_filter != old_min_filter) check_texture_complete(texture);
  texture->mark_changed();
  invalidate_texture(gc);
}

// Saves names and copies of the parameters, not pointers, so the record stays usable if a texture
// is deleted before the restore.
void save_texture_attributes(GLContext* gc, TextureAttributes* saved) {
  saved->gen = gc->texture.gen;
  saved->env = gc->texture.env;
  const SharedObjectsLock lock;
  for (int i = 0; i < bindable_target_count; ++i) {
    const TextureObject* texture = gc->texture.slots[i].bound;
    saved->bindings[i] = {texture->name, texture->parameters};
  }
}

void restore_texture_attributes(GLContext* gc, const TextureAttributes& saved) {
  gc->texture.gen = saved.gen;
  gc->texture.env = saved.env;
  // The state was replaced without a comparison, so the flags that the single commands would set
  // are set here together.
  gc->arrays.changed |= ClientArray::texcoord;
  invalidate(gc, Dirty::texture | Dirty::texgen);
  const SharedObjectsLock lock;
  for (int i = 0; i < bindable_target_count; ++i) {
    const auto target = static_cast<TextureTarget>(i);
    const auto& [name, parameters] = saved.bindings[i];
    // A name deleted and given to a texture of the other dimension since cannot be bound here again.
    if (names_texture_of_another_target(gc, target, name)) continue;
    // The parameters go back only if the saved name is bound, so that they cannot land on another
    // texture. If 5 was saved and 7 is bound now, 5 is bound again and gets its parameters, and 7
    // keeps its own.
    if (gc->texture.bound(target)->name == name || bind_texture(gc, target, name)) {
      set_texture_parameters(gc, gc->texture.bound(target), parameters);
    }
  }
}

// clang-format off
void APIENTRY glTexParameterf(GLenum target, GLenum name, GLfloat v) { tex_parameter<Values::one>(target, name, &v); }
// The scalar forms pass their own argument's address, and Values::one tells the shared code to
// read no further than that.
void APIENTRY glTexParameteri(GLenum target, GLenum name, GLint v) { tex_parameter<Values::one>(target, name, &v); }
void APIENTRY glTexParameterfv(GLenum target, GLenum name, const GLfloat* v) { tex_parameter<Values::all>(target, name, v); }
void APIENTRY glTexParameteriv(GLenum target, GLenum name, const GLint* v) { tex_parameter<Values::all>(target, name, v); }
void APIENTRY glGetTexParameterfv(GLenum target, GLenum name, GLfloat* out) { query<parameter_value>(target, name, out); }
void APIENTRY glGetTexParameteriv(GLenum target, GLenum name, GLint* out) { query<parameter_value>(target, name, out); }

void APIENTRY glTexEnvf(GLenum target, GLenum name, GLfloat v) { tex_env<Values::one>(target, name, &v); }
void APIENTRY glTexEnvi(GLenum target, GLenum name, GLint v) { tex_env<Values::one>(target, name, &v); }
void APIENTRY glTexEnvfv(GLenum target, GLenum name, const GLfloat* v) { tex_env<Values::all>(target, name, v); }
void APIENTRY glTexEnviv(GLenum target, GLenum name, const GLint* v) { tex_env<Values::all>(target, name, v); }
void APIENTRY glGetTexEnvfv(GLenum target, GLenum name, GLfloat* out) { query<env_value>(target, name, out); }
void APIENTRY glGetTexEnviv(GLenum target, GLenum name, GLint* out) { query<env_value>(target, name, out); }

// The three argument types share one template; a plane is converted to float there.
void APIENTRY glTexGend(GLenum coord, GLenum name, GLdouble v) { tex_gen<Values::one>(coord, name, &v); }
void APIENTRY glTexGenf(GLenum coord, GLenum name, GLfloat v) { tex_gen<Values::one>(coord, name, &v); }
void APIENTRY glTexGeni(GLenum coord, GLenum name, GLint v) { tex_gen<Values::one>(coord, name, &v); }
void APIENTRY glTexGendv(GLenum coord, GLenum name, const GLdouble* v) { tex_gen<Values::all>(coord, name, v); }
void APIENTRY glTexGenfv(GLenum coord, GLenum name, const GLfloat* v) { tex_gen<Values::all>(coord, name, v); }
void APIENTRY glTexGeniv(GLenum coord, GLenum name, const GLint* v) { tex_gen<Values::all>(coord, name, v); }
void APIENTRY glGetTexGendv(GLenum coord, GLenum name, GLdouble* out) { query<gen_value>(coord, name, out); }
void APIENTRY glGetTexGenfv(GLenum coord, GLenum name, GLfloat* out) { query<gen_value>(coord, name, out); }
void APIENTRY glGetTexGeniv(GLenum coord, GLenum name, GLint* out) { query<gen_value>(coord, name, out); }
// clang-format on

}  // namespace zephrel
