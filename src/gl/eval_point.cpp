// The Bézier arithmetic of the evaluators.
#include "gl/eval_point.h"

#include "gl/context.h"
#include "gl/entry_points.h"
#include "pipeline/lighting.h"

namespace zephrel {

namespace {

using Has = EvaluatedPoint::Has;
using Values = EvaluatedPoint::Values;
using Weights = std::array<float, limits::eval_order>;

// The Bernstein polynomials of one order at one parameter. Maps that agree in both share them.
class Basis {
 public:
  // Maps the domain onto 0 to 1: parameter 3 in a domain from 2 to 6 gives t = 0.25. The divisor
  // is not zero, since is_valid_map_axis refuses a domain without extent. t is not clamped. No
  // stored map has order 0, so the first call always computes.
  void prepare(const EvalAxis& axis, float parameter) {
    const float t = (parameter - axis.first) / (axis.last - axis.first);
    if (axis.order != order_ || t != t_) eval_bernstein(axis.order, t);
  }

  Weights values;
  Weights derivatives;  // short of the factor order - 1, which normalising would remove again

 private:
  // Each pass raises the order by one, in place. k runs downwards because values[k] needs the old
  // values[k - 1], and each derivative is taken from the lower order before it is overwritten.
  // Order 3 at t = 0.25 goes from {0.75, 0.25} to values {0.5625, 0.375, 0.0625} and derivatives
  // {-0.75, 0.5, 0.25}.
  void eval_bernstein(int order, float t) {
    order_ = order;
    t_ = t;
    values[0] = 1;
    derivatives[0] = 0;
    for (int known = 1; known < order; ++known) {
      // Clears what a higher order may have left here; the first step of the inner loop reads it.
      values[known] = 0;
      for (int k = known; k > 0; --k) {
        derivatives[k] = values[k - 1] - values[k];
        values[k] = (1 - t) * values[k] + t * values[k - 1];
      }
      derivatives[0] = -values[0];
      values[0] *= 1 - t;
    }
  }

  int order_ = 0;
  float t_ = 0;
};

// Components that the map lacks are those of (0, 0, 0, 1).
Values weighted_sum(const EvalMap& map, const Weights& u_weights, const Weights& v_weights) {
  Values result{0, 0, 0, 1};
  for (int k = 0; k < map.components; ++k) {
    const float* value = map.points + k;
    result[k] = 0;
    for (int i = 0; i < map.u.order; ++i) {
      float row = 0;
      for (int j = 0; j < map.v.order; ++j) row += v_weights[j] * value[(i * map.v.order + j) * map.components];
      // With v.order 4 and 3 components, point (1, 2) starts at float 18.
      result[k] += u_weights[i] * row;
    }
  }
  return result;
}

// One evaluation of the one- or the two-dimensional maps.
class Evaluation {
 public:
  Evaluation(const std::array<EvalMap, eval_target_count>& maps, uint32_t enabled, float u, float v)
      : maps_(maps), enabled_(enabled), u_(u), v_(v) {}

  // In each group the enabled map with the most components wins, and the others are not evaluated.
  // Without a vertex map, neither vertex flag is set and eval_issue_point drops the point.
  EvaluatedPoint run(bool auto_normal) {
    EvaluatedPoint point{};
    point.has.set(Has::color, evaluate(eval_color, point.color));
    point.has.set(Has::texcoord, evaluate(eval_texcoord4, point.texcoord) || evaluate(eval_texcoord3, point.texcoord) ||
                                     evaluate(eval_texcoord2, point.texcoord) ||
                                     evaluate(eval_texcoord1, point.texcoord));
    const EvalTarget vertex = is_enabled(eval_vertex4) ? eval_vertex4 : eval_vertex3;
    if (!evaluate(vertex, point.vertex)) return point;
    point.has |= vertex == eval_vertex4 ? Has::vertex4 : Has::vertex3;

    // Must directly follow the vertex evaluation: both bases still hold that map's weights, which
    // evaluating another map could replace.
    if (auto_normal) point.normal = surface_normal(maps_[vertex], vec4_from(point.vertex.data()));
    point.has.set(Has::normal, auto_normal || evaluate(eval_normal, point.normal));
    return point;
  }

 private:
  bool is_enabled(EvalTarget target) const { return enabled_ >> target & 1; }

  bool evaluate(EvalTarget target, Values& out) {
    if (!is_enabled(target)) return false;
    const EvalMap& map = maps_[target];
    u_basis_.prepare(map.u, u_);
    v_basis_.prepare(map.v, v_);
    out = weighted_sum(map, u_basis_.values, v_basis_.values);
    return true;
  }

  // For the vertex map that was evaluated last, and its result.
  Values surface_normal(const EvalMap& map, const Vec4& p) const {
    const auto tangent = [&](const Weights& u_weights, const Weights& v_weights) {
      const Vec4 d = vec4_from(weighted_sum(map, u_weights, v_weights).data());
      // For a rational surface this is the quotient rule without its division by w squared, a
      // positive factor that normalising removes. A three-component map uses xyz alone, as
      // weighted_sum fills in w = 1 even for a derivative.
      return map.components == 4 ? d.xyz() * p.w - p.xyz() * d.w : d.xyz();
    };
    const Vec3 n = normalize_vec3(
        cross(tangent(u_basis_.derivatives, v_basis_.values), tangent(u_basis_.values, v_basis_.derivatives)));
    // The derivatives are by the control points' order; one that runs against its domain turns the surface over.
    const bool turned = (map.u.last < map.u.first) != (map.v.last < map.v.first);
    return turned ? Values{-n.x, -n.y, -n.z, 0} : Values{n.x, n.y, n.z, 0};
  }

  const std::array<EvalMap, eval_target_count>& maps_;
  uint32_t enabled_;
  float u_, v_;
  Basis u_basis_, v_basis_;
};

}  // namespace

EvaluatedPoint eval_map1_point(const GLContext* gc, float u) {
  // With v = 0 on the unit axis the only v weight is 1, so the sum over v is the control point
  // itself.
  return Evaluation(gc->eval.maps1, gc->enables.maps, u, 0).run(false);
}

EvaluatedPoint eval_map2_point(const GLContext* gc, float u, float v) {
  const uint32_t enabled = gc->enables.maps >> EnableBits::first_map2_bit;
  return Evaluation(gc->eval.maps2, enabled, u, v).run(gc->enables.has(Enable::auto_normal));
}

// The attribute commands overwrite the current attributes, hence the copy and its restoration. The
// vertex goes last, so that it picks up the evaluated ones.
void eval_issue_point(GLContext* gc, const EvaluatedPoint& point) {
  if (point.has.none(Has::vertex3 | Has::vertex4)) return;
  const CurrentAttributes saved = gc->current;
  const DispatchTable& table = *gc->dispatch.in_use;

  if (point.has.has(Has::color)) glColor4fv_float(point.color.data());
  // Maps of fewer than four components always leave q at 1, which glTexCoord3fv implies.
  if (point.has.has(Has::texcoord))
    (point.texcoord[3] == 1 ? table.glTexCoord3fv : table.glTexCoord4fv)(point.texcoord.data());
  if (point.has.has(Has::normal)) table.glNormal3fv(point.normal.data());
  (point.has.has(Has::vertex4) ? table.glVertex4fv : table.glVertex3fv)(point.vertex.data());

  gc->current = saved;
  // Has to follow the restoration, so that it works from the application's colour and not the
  // evaluated one.
  if (point.has.has(Has::color)) apply_color_material(gc);
}

}  // namespace zephrel
