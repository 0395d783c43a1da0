// The state of points, lines and polygons, and the hints.
#include <algorithm>

#include "base/rounding.h"
#include "gl/capabilities.h"
#include "gl/context.h"
#include "gl/entry_points.h"
#include "pixel/image.h"

namespace zephrel {

namespace {

// Checks and stores the state set by the point, line, polygon, shading and hint commands. A
// command first asks for a context outside glBegin and glEnd and returns if there is none, then
// rejects bad enumerants or sizes before it stores anything. Changes that affect drawing are
// marked with Dirty bits, through invalidate or change_state, for later validation. Point size and
// line width share one helper, which derives a smooth and an aliased size from the requested one.
void set_raster_size(GLContext* gc, RasterSize& size, float value, Dirty dirty) {
  // Written as a negation so that NaN is rejected along with zero and negative sizes.
  if (!(value > 0)) return gl_record_error(GL_INVALID_VALUE);
  const float steps =
      (clamp_to(value, limits::min_size, limits::max_size) - limits::min_size) / limits::size_granularity;
  size.requested = value;
  // Snaps the clamped size to the nearest whole number of granularity steps above the minimum.
  size.smooth = limits::min_size + limits::size_granularity * static_cast<float>(round_away(steps));
  // Aliased sizes are whole pixels and at least 1: 0.3 gives 1 and 2.5 gives 3.
  size.aliased = std::max(1, round_away(value));
  invalidate(gc, dirty);
}

// Gives the field to write, or null for an unknown target, which glHint turns into an error.
GLenum* find_hint(HintState& hints, GLenum target) {
  switch (target) {
    case GL_PERSPECTIVE_CORRECTION_HINT: return &hints.perspective_correction;
    case GL_POINT_SMOOTH_HINT: return &hints.point_smooth;
    case GL_LINE_SMOOTH_HINT: return &hints.line_smooth;
    case GL_POLYGON_SMOOTH_HINT: return &hints.polygon_smooth;
    case GL_FOG_HINT: return &hints.fog;
    case GL_CLIP_VOLUME_CLIPPING_HINT_EXT: return &hints.clip_volume;
    case GL_TEXTURE_COMPRESSION_HINT_ARB: return &hints.texture_compression;
    default: return nullptr;
  }
}

}  // namespace

void APIENTRY glPointSize(GLfloat size) {
  if (GLContext* gc = context_outside_begin()) set_raster_size(gc, gc->point.size, size, Dirty::point);
}

void APIENTRY glPointParameterfvEXT_impl(GLenum pname, const GLfloat* params) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  PointState& point = gc->point;
  switch (pname) {
    case GL_POINT_SIZE_MIN_EXT: point.min_size = params[0]; return;
    case GL_POINT_SIZE_MAX_EXT: point.max_size = params[0]; return;
    case GL_POINT_FADE_THRESHOLD_SIZE_EXT: point.fade_threshold = params[0]; return;
    case GL_DISTANCE_ATTENUATION_EXT:
      point.attenuation = vec3_from(params);
      // With the factors 1, 0, 0 distance does not change the size, so attenuation counts as off.
      point.attenuated = point.attenuation != Vec3{1, 0, 0};
      return invalidate(gc, Dirty::point);
    default: return gl_record_error(GL_INVALID_ENUM);
  }
}

void APIENTRY glPointParameterfEXT_impl(GLenum pname, GLfloat param) {
  if (!context_outside_begin()) return;
  // Attenuation takes three values, which a scalar cannot supply.
  if (pname == GL_DISTANCE_ATTENUATION_EXT) return gl_record_error(GL_INVALID_ENUM);
  const GLfloat params[3] = {param};
  glPointParameterfvEXT_impl(pname, params);
}

void APIENTRY glLineWidth(GLfloat width) {
  if (GLContext* gc = context_outside_begin()) set_raster_size(gc, gc->line.width, width, Dirty::line);
}

void APIENTRY glLineStipple(GLint factor, GLushort pattern) {
  constexpr GLint max_repeat = 256;
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  // Factors out of range are clamped without an error: 0 becomes 1 and 300 becomes 256, which
  // needs more than 8 bits.
  gc->line.stipple_repeat = static_cast<uint16_t>(std::clamp(factor, 1, max_repeat));
  gc->line.stipple_pattern = pattern;
  invalidate(gc, Dirty::line);
}

void APIENTRY glCullFace(GLenum mode) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (!is_face(mode)) return gl_record_error(GL_INVALID_ENUM);
  change_state(gc, gc->polygon.cull_face, mode, Dirty::polygon);
}

void APIENTRY glFrontFace(GLenum mode) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (mode != GL_CW && mode != GL_CCW) return gl_record_error(GL_INVALID_ENUM);
  change_state(gc, gc->polygon.front_face, mode, Dirty::polygon);
}

void APIENTRY glPolygonMode(GLenum face, GLenum mode) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  // The three modes are consecutive enumerants, so a range check is enough. Both arguments are
  // checked before either mode changes.
  if (mode < GL_POINT || mode > GL_FILL || !is_face(face)) return gl_record_error(GL_INVALID_ENUM);
  // GL_FRONT_AND_BACK passes both tests and sets both modes.
  if (face != GL_BACK) gc->polygon.front_mode = mode;
  if (face != GL_FRONT) gc->polygon.back_mode = mode;
  update_unfilled_bit(gc);
  // Polygons may now be drawn as points or lines, so the state of those is marked as well.
  invalidate(gc, Dirty::polygon | Dirty::render_mode | Dirty::point | Dirty::line);
}

void APIENTRY glPolygonOffset(GLfloat factor, GLfloat units) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  change_state(gc, gc->polygon.offset_factor, factor, Dirty::polygon);
  change_state(gc, gc->polygon.offset_units, units, Dirty::polygon);
}

void APIENTRY glPolygonStipple(const GLubyte* mask) {
  GLContext* gc = context_outside_begin();
  // A null mask leaves the current pattern as it is.
  if (!gc || !mask) return;
  unpack_image_row(gc, stipple_size, stipple_size, GL_COLOR_INDEX, GL_BITMAP, mask, gc->polygon_stipple.data());
  invalidate(gc, Dirty::stipple | Dirty::polygon);
}

void APIENTRY glShadeModel(GLenum mode) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (mode != GL_FLAT && mode != GL_SMOOTH) return gl_record_error(GL_INVALID_ENUM);
  change_state(gc, gc->lighting.shade_model, mode, Dirty::fragment);
}

void APIENTRY glHint(GLenum target, GLenum mode) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  // GL_DONT_CARE, GL_FASTEST and GL_NICEST are consecutive.
  if (mode < GL_DONT_CARE || mode > GL_NICEST) return gl_record_error(GL_INVALID_ENUM);
  GLenum* hint = find_hint(gc->hints, target);
  if (!hint) return gl_record_error(GL_INVALID_ENUM);
  *hint = mode;
  // The other hints are stored without marking any state.
  if (target == GL_FOG_HINT) invalidate(gc, Dirty::fog);
}

}  // namespace zephrel
