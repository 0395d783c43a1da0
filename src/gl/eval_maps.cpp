// Defining and querying the evaluator maps and grids.
#include <algorithm>

#include "gl/entry_points.h"
#include "gl/eval.h"
#include "gl/memory.h"
#include "gl/query_value.h"

namespace zephrel {

namespace {

// Both the one- and the two-dimensional target of a kind read this entry. The initial point is the
// single control point a map starts with, and only its first `components` values are copied.
struct TargetInfo {
  int components;
  float initial_point[4];
};

// In the order of EvalTarget.
constexpr TargetInfo target_info[eval_target_count] = {
    {4, {1, 1, 1, 1}}, {1, {1}},          {3, {0, 0, 1}}, {1, {0}},          {2, {0, 0}},
    {3, {0, 0, 0}},    {4, {0, 0, 0, 1}}, {3, {0, 0, 0}}, {4, {0, 0, 0, 1}},
};

// Relies on the nine tokens being consecutive and in the order of EvalTarget, so that a token
// minus the first one is an index.
constexpr bool is_map1(GLenum target) { return target >= GL_MAP1_COLOR_4 && target <= GL_MAP1_VERTEX_4; }
constexpr bool is_map2(GLenum target) { return target >= GL_MAP2_COLOR_4 && target <= GL_MAP2_VERTEX_4; }

// The target must already have passed is_map1 or is_map2: whatever is not a one-dimensional target
// is taken as an index into maps2.
EvalMap& map_of(GLContext* gc, GLenum target) {
  return is_map1(target) ? gc->eval.maps1[target - GL_MAP1_COLOR_4] : gc->eval.maps2[target - GL_MAP2_COLOR_4];
}

// The leading size_t makes the whole product run in size_t instead of int. A zeroed map counts 0
// values.
size_t value_count(const EvalMap& map) { return size_t{1} * map.u.order * map.v.order * map.components; }

// A map that cannot get its storage stays as it was.
template <class T>
bool store_map(GLContext* gc, EvalMap& map, const EvalMap& shape, int ustride, int vstride, const T* points) {
  // Storage is kept when the number of floats is the same, even if the shape differs: 4 x 2 and 2
  // x 4 points of 3 components both need 24. Otherwise the new block is obtained before the old
  // one is released, which is what leaves the map intact on failure. The points pointer in `shape`
  // is ignored.
  float* storage = map.points;
  if (value_count(shape) != value_count(map)) {
    storage = allocate<float>(gc, value_count(shape));
    if (!storage) return false;
    deallocate(gc, map.points);
  }
  eval_copy_points(shape.components, shape.u.order, shape.v.order, ustride, vstride, points, storage);
  map = {shape.components, shape.u, shape.v, storage};
  return true;
}

// The target is checked before map_of may index with it. The component count comes from the stored
// map, so eval_init_maps must have run first. Errors leave the map unchanged.
template <class T>
void define_map(bool known_target, GLenum target, EvalAxis u, int ustride, EvalAxis v, int vstride, const T* points) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (!known_target) return gl_record_error(GL_INVALID_ENUM);
  EvalMap& map = map_of(gc, target);
  if (!is_valid_map_axis(u, ustride, map.components) || !is_valid_map_axis(v, vstride, map.components))
    return gl_record_error(GL_INVALID_VALUE);
  if (!store_map(gc, map, {map.components, u, v, nullptr}, ustride, vstride, points)) gl_record_error(GL_OUT_OF_MEMORY);
}

template <class T>
void define_map1(GLenum target, T u1, T u2, GLint stride, GLint order, const T* points) {
  // The v axis has order 1, so j stays 0 and the stride passed for v is never stepped by; it is
  // there to pass the same check as the u stride. Domain ends are compared after narrowing: two
  // doubles that round to the same float are rejected as an empty domain.
  define_map(is_map1(target), target, {order, float(u1), float(u2)}, stride, unit_axis, stride, points);
}

template <class T>
void define_map2(GLenum target, T u1, T u2, GLint ustride, GLint uorder, T v1, T v2, GLint vstride, GLint vorder,
                 const T* points) {
  define_map(is_map2(target), target, {uorder, float(u1), float(u2)}, ustride, {vorder, float(v1), float(v2)}, vstride,
             points);
}

template <class T>
void get_map(GLenum target, GLenum query, T* out) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (!is_map1(target) && !is_map2(target)) return gl_record_error(GL_INVALID_ENUM);
  const EvalMap& map = map_of(gc, target);
  switch (query) {
    case GL_COEFF:
      // Values come out packed, u index outermost, without the strides the application gave.
      for (size_t i = 0; i < value_count(map); ++i) QueryValue(map.points[i]).write(out + i);
      return;
    case GL_ORDER:
      QueryValue(map.u.order).write(out);
      if (is_map2(target)) QueryValue(map.v.order).write(out + 1);
      return;
    case GL_DOMAIN:
      // A two-dimensional map fills four values: u first, u last, v first, v last.
      QueryValue(map.u.first, map.u.last).write(out);
      if (is_map2(target)) QueryValue(map.v.first, map.v.last).write(out + 2);
      return;
    default: return gl_record_error(GL_INVALID_ENUM);
  }
}

}  // namespace

// Reads the old count of each map, so the maps must be zeroed beforehand. Zero strides do no harm
// because a 1 x 1 map has only point (0, 0). After a failure, the maps already stored keep their
// storage until eval_free_maps.
bool eval_init_maps(GLContext* gc) {
  for (int i = 0; i < eval_target_count; ++i) {
    const TargetInfo& info = target_info[i];
    for (EvalMap* map : {&gc->eval.maps1[i], &gc->eval.maps2[i]}) {
      if (!store_map(gc, *map, {info.components, unit_axis, unit_axis, nullptr}, 0, 0, info.initial_point))
        return false;
    }
  }
  return true;
}

void eval_free_maps(GLContext* gc) {
  for (EvalMap& map : gc->eval.maps1) deallocate(gc, map.points);
  for (EvalMap& map : gc->eval.maps2) deallocate(gc, map.points);
  deallocate(gc, gc->eval.mesh_column);
}

// GL_MAP1_VERTEX_3 and GL_MAP2_VERTEX_3 both give index 7, hence 3 components.
int eval_target_components(GLenum target) {
  if (is_map1(target)) return target_info[target - GL_MAP1_COLOR_4].components;
  if (is_map2(target)) return target_info[target - GL_MAP2_COLOR_4].components;
  return -1;
}

void APIENTRY glMap1f(GLenum target, GLfloat u1, GLfloat u2, GLint stride, GLint order, const GLfloat* points) {
  define_map1(target, u1, u2, stride, order, points);
}

void APIENTRY glMap1d(GLenum target, GLdouble u1, GLdouble u2, GLint stride, GLint order, const GLdouble* points) {
  define_map1(target, u1, u2, stride, order, points);
}

void APIENTRY glMap2f(GLenum target, GLfloat u1, GLfloat u2, GLint ustride, GLint uorder, GLfloat v1, GLfloat v2,
                      GLint vstride, GLint vorder, const GLfloat* points) {
  define_map2(target, u1, u2, ustride, uorder, v1, v2, vstride, vorder, points);
}

void APIENTRY glMap2d(GLenum target, GLdouble u1, GLdouble u2, GLint ustride, GLint uorder, GLdouble v1, GLdouble v2,
                      GLint vstride, GLint vorder, const GLdouble* points) {
  define_map2(target, u1, u2, ustride, uorder, v1, v2, vstride, vorder, points);
}

// At least one segment is required because grid_parameter divides by the count. With 4 segments
// over 0 to 1, grid point 3 lies at 0.75. Equal ends are accepted and put every grid point in one
// place.
void APIENTRY glMapGrid1f(GLint un, GLfloat u1, GLfloat u2) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (un < 1) return gl_record_error(GL_INVALID_VALUE);
  gc->eval.grids.u1 = {u1, u2, un};
}

// Both counts are checked before either axis is written, so an error never leaves half a grid.
void APIENTRY glMapGrid2f(GLint un, GLfloat u1, GLfloat u2, GLint vn, GLfloat v1, GLfloat v2) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (un < 1 || vn < 1) return gl_record_error(GL_INVALID_VALUE);
  gc->eval.grids.u2 = {u1, u2, un};
  gc->eval.grids.v2 = {v1, v2, vn};
}

void APIENTRY glMapGrid1d(GLint un, GLdouble u1, GLdouble u2) { glMapGrid1f(un, float(u1), float(u2)); }

void APIENTRY glMapGrid2d(GLint un, GLdouble u1, GLdouble u2, GLint vn, GLdouble v1, GLdouble v2) {
  glMapGrid2f(un, float(u1), float(u2), vn, float(v1), float(v2));
}

void APIENTRY glGetMapfv(GLenum target, GLenum query, GLfloat* v) { get_map(target, query, v); }
void APIENTRY glGetMapdv(GLenum target, GLenum query, GLdouble* v) { get_map(target, query, v); }
void APIENTRY glGetMapiv(GLenum target, GLenum query, GLint* v) { get_map(target, query, v); }

}  // namespace zephrel
