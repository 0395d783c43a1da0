// Evaluator maps and grids.
#pragma once

#include <array>
#include <cstddef>

#include "gl/api/types.h"
#include "gl/limits.h"

namespace zephrel {

struct GLContext;
struct MeshPoint;

// In the order of their tokens.
enum EvalTarget {
  eval_color,
  eval_index,
  eval_normal,
  eval_texcoord1,
  eval_texcoord2,
  eval_texcoord3,
  eval_texcoord4,
  eval_vertex3,
  eval_vertex4,
  eval_target_count
};

struct EvalAxis {
  int order;
  float first, last;  // the domain
};

inline constexpr EvalAxis unit_axis{1, 0, 1};

constexpr bool is_valid_map_axis(const EvalAxis& axis, int stride, int components) {
  const bool has_extent = axis.first < axis.last || axis.first > axis.last;
  return has_extent && axis.order >= 1 && axis.order <= limits::eval_order && stride >= components;
}

// A one-dimensional map has the unit axis for v. Point (i, j) begins at (i * v.order + j) * components.
struct EvalMap {
  int components;
  EvalAxis u, v;
  float* points;
};

struct GridAxis {
  float first = 0, last = 1;
  int segments = 1;
};

struct EvalGrids {
  GridAxis u1;
  GridAxis u2, v2;
};

struct EvalState {
  EvalGrids grids;
  std::array<EvalMap, eval_target_count> maps1, maps2;
  MeshPoint* mesh_column;  // allocated by the first glEvalMesh2
};

bool eval_init_maps(GLContext* gc);
void eval_free_maps(GLContext* gc);

// Of a one- or two-dimensional target; -1 for any other value.
int eval_target_components(GLenum target);

// Packs an application's control points into uorder x vorder x components floats.
template <class T>
void eval_copy_points(int components, int uorder, int vorder, int ustride, int vstride, const T* source, float* out) {
  for (int i = 0; i < uorder; ++i) {
    for (int j = 0; j < vorder; ++j) {
      const T* point = source + size_t(i) * size_t(ustride) + size_t(j) * size_t(vstride);
      for (int k = 0; k < components; ++k) *out++ = static_cast<float>(point[k]);
    }
  }
}

}  // namespace zephrel
