// The commands that evaluate: coordinates, grid points and meshes.
#include <algorithm>

#include "gl/entry_points.h"
#include "gl/eval_point.h"
#include "gl/memory.h"

namespace zephrel {

// A grid point of a mesh, kept for the next strip.
struct MeshPoint {
  bool filled;
  int64_t column;
  EvaluatedPoint point;
};

namespace {

// Grid indices count in 64 bits, so that a loop can end at the largest integer.
using GridIndex = int64_t;

void eval_coord1_proc(GLContext* gc, float u) { eval_issue_point(gc, eval_map1_point(gc, u)); }
void eval_coord2_proc(GLContext* gc, float u, float v) { eval_issue_point(gc, eval_map2_point(gc, u, v)); }

float grid_parameter(const GridAxis& axis, GridIndex i) {
  if (i == axis.segments) return axis.last;
  return axis.first + (axis.last - axis.first) / static_cast<float>(axis.segments) * static_cast<float>(i);
}

// glBegin and glEnd around a scope.
class Primitive {
 public:
  Primitive(GLContext* gc, GLenum mode) : gc_(gc) { gc->dispatch.in_use->glBegin(mode); }
  ~Primitive() { gc_->dispatch.in_use->glEnd(); }
  Primitive(const Primitive&) = delete;
  Primitive& operator=(const Primitive&) = delete;

 private:
  GLContext* gc_;
};

// A two-dimensional mesh. It remembers the last point evaluated in each row, so that neighbouring strips evaluate
// their common column once; rows for which there is no room are evaluated afresh.
class Mesh {
 public:
  Mesh(GLContext* gc, GridIndex i1, GridIndex i2, GridIndex j1, GridIndex j2)
      : gc_(gc), i1_(i1), i2_(i2), j1_(j1), j2_(j2) {
    MeshPoint*& column = gc->eval.mesh_column;
    if (!column) column = allocate<MeshPoint>(gc, max_kept_rows);
    kept_rows_ = column ? std::clamp<GridIndex>(j2 - j1 + 1, 0, max_kept_rows) : 0;
    for (GridIndex row = 0; row < kept_rows_; ++row) column[row].filled = false;
  }

  void draw_points() {
    Primitive points(gc_, GL_POINTS);
    for (GridIndex i = i1_; i <= i2_; ++i) {
      for (GridIndex j = j1_; j <= j2_; ++j) issue(i, j);
    }
  }

  void draw_lines() {
    for (GridIndex i = i1_; i < i2_; ++i) {
      for (GridIndex j = j1_; j <= j2_; ++j) {
        Primitive corner(gc_, GL_LINE_STRIP);
        if (j != j2_) issue(i, j + 1);
        issue(i, j);
        issue(i + 1, j);
      }
    }
    if (i2_ < i1_) return;
    Primitive last_column(gc_, GL_LINE_STRIP);
    for (GridIndex j = j2_; j >= j1_; --j) issue(i2_, j);
  }

  // Each quad runs counterclockwise in the domain, so the mesh faces as its map does.
  void draw_filled() {
    for (GridIndex i = i1_; i < i2_; ++i) {
      Primitive strip(gc_, GL_QUAD_STRIP);
      for (GridIndex j = j1_; j <= j2_; ++j) {
        issue(i, j);
        issue(i + 1, j);
      }
    }
  }

 private:
  static constexpr int max_kept_rows = 1024;

  void issue(GridIndex i, GridIndex j) {
    const EvalGrids& grids = gc_->eval.grids;
    const float u = grid_parameter(grids.u2, i), v = grid_parameter(grids.v2, j);
    if (j - j1_ >= kept_rows_) return eval_coord2_proc(gc_, u, v);
    MeshPoint& kept = gc_->eval.mesh_column[j - j1_];
    if (!kept.filled || kept.column != i) kept = {true, i, eval_map2_point(gc_, u, v)};
    eval_issue_point(gc_, kept.point);
  }

  GLContext* gc_;
  GridIndex i1_, i2_, j1_, j2_;
  GridIndex kept_rows_;
};

}  // namespace

void APIENTRY glEvalCoord1f(GLfloat u) { eval_coord1_proc(current_context(), u); }
void APIENTRY glEvalCoord1d(GLdouble u) { glEvalCoord1f(float(u)); }
void APIENTRY glEvalCoord1fv(const GLfloat* u) { glEvalCoord1f(u[0]); }
void APIENTRY glEvalCoord1dv(const GLdouble* u) { glEvalCoord1d(u[0]); }

void APIENTRY glEvalCoord2f(GLfloat u, GLfloat v) { eval_coord2_proc(current_context(), u, v); }
void APIENTRY glEvalCoord2d(GLdouble u, GLdouble v) { glEvalCoord2f(float(u), float(v)); }
void APIENTRY glEvalCoord2fv(const GLfloat* u) { glEvalCoord2f(u[0], u[1]); }
void APIENTRY glEvalCoord2dv(const GLdouble* u) { glEvalCoord2d(u[0], u[1]); }

void APIENTRY glEvalPoint1(GLint i) {
  GLContext* gc = current_context();
  eval_coord1_proc(gc, grid_parameter(gc->eval.grids.u1, i));
}

void APIENTRY glEvalPoint2(GLint i, GLint j) {
  GLContext* gc = current_context();
  eval_coord2_proc(gc, grid_parameter(gc->eval.grids.u2, i), grid_parameter(gc->eval.grids.v2, j));
}

void APIENTRY glEvalMesh1(GLenum mode, GLint i1, GLint i2) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (mode != GL_POINT && mode != GL_LINE) return gl_record_error(GL_INVALID_ENUM);
  Primitive primitive(gc, mode == GL_POINT ? GL_POINTS : GL_LINE_STRIP);
  for (GridIndex i = i1; i <= i2; ++i) eval_coord1_proc(gc, grid_parameter(gc->eval.grids.u1, i));
}

void APIENTRY glEvalMesh2(GLenum mode, GLint i1, GLint i2, GLint j1, GLint j2) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  switch (mode) {
    case GL_POINT: return Mesh(gc, i1, i2, j1, j2).draw_points();
    case GL_LINE: return Mesh(gc, i1, i2, j1, j2).draw_lines();
    case GL_FILL: return Mesh(gc, i1, i2, j1, j2).draw_filled();
    default: return gl_record_error(GL_INVALID_ENUM);
  }
}

}  // namespace zephrel
