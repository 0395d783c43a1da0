// The fog state.
#include "gl/color.h"
#include "gl/entry_points.h"
#include "gl/parameters.h"

namespace zephrel {

namespace {

// Checks and stores the fog parameters for the four glFog entry points. The scalar forms widen
// their value to an array and join the vector forms in set_fog, which edits a copy of the fog
// state and hands it to change_state only if the parameter was accepted. Values derived from the
// parameters, the packed colour and the linear scale, are refreshed along the way.
void set_fog_color(FogState& fog, const Color& color) {
  fog.color = color_scale_clamp(color);
  fog.packed = pack_color(round_nearest(fog.color.r), round_nearest(fog.color.g), round_nearest(fog.color.b), 0);
}

// Returns the error, if there is one.
template <class T>
GLenum store_fog_parameter(FogState& fog, GLenum name, const T* values) {
  const auto number = [&] { return static_cast<float>(values[0]); };
  switch (name) {
    case GL_FOG_INDEX: fog.index = static_cast<float>(to_enum(values[0]) & limits::max_color_index); break;
    case GL_FOG_DENSITY:
      // Written as a negation so that a NaN, which fails every comparison, is rejected along with
      // negative densities.
      if (!(number() >= 0)) return GL_INVALID_VALUE;
      fog.density = number();
      break;
    case GL_FOG_START: fog.start = number(); break;
    case GL_FOG_END: fog.end = number(); break;
    case GL_FOG_COLOR: set_fog_color(fog, color_from(values)); break;
    case GL_FOG_MODE: {
      const GLenum mode = to_enum(values[0]);
      if (mode != GL_EXP && mode != GL_EXP2 && mode != GL_LINEAR) return GL_INVALID_ENUM;
      fog.mode = mode;
      break;
    }
    case GL_FOG_COORDINATE_SOURCE_EXT: {
      const GLenum source = to_enum(values[0]);
      if (source != GL_FOG_COORDINATE_EXT && source != GL_FRAGMENT_DEPTH_EXT) return GL_INVALID_ENUM;
      fog.coordinate_source = source;
      break;
    }
    default: return GL_INVALID_ENUM;
  }
  // Start and end arrive in separate calls, so the scale is worked out again after each accepted
  // parameter. Start 10 and end 60 give 1 / 50 = 0.02; equal distances give 0 instead of a
  // division by zero.
  fog.linear_scale = fog.end == fog.start ? 0 : 1 / (fog.end - fog.start);
  return GL_NO_ERROR;
}

template <class T>
void set_fog(GLenum name, const T* values) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  // Working on a copy keeps a rejected call from leaving the context half changed.
  FogState fog = gc->fog;
  if (GLenum error = store_fog_parameter(fog, name, values)) return gl_record_error(error);
  change_state(gc, gc->fog, fog, Dirty::fog);
}

template <class T>
void set_fog_scalar(GLenum name, T value) {
  const T values[4] = {value};
  if (accept_scalar(name != GL_FOG_COLOR)) set_fog(name, values);
}

}  // namespace

void APIENTRY glFogfv(GLenum pname, const GLfloat* params) { set_fog(pname, params); }
void APIENTRY glFogiv(GLenum pname, const GLint* params) { set_fog(pname, params); }
void APIENTRY glFogf(GLenum pname, GLfloat param) { set_fog_scalar(pname, param); }
void APIENTRY glFogi(GLenum pname, GLint param) { set_fog_scalar(pname, param); }

}  // namespace zephrel
