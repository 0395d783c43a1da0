// Line strips in fewer segments. Each segment costs the chip a packet, so a finely divided curve is drawn with longer
// ones wherever the vertices that they pass show nothing that the longer segment does not.
#include <algorithm>
#include <array>
#include <bit>
#include <limits>

#include "base/math.h"
#include "gl/context.h"
#include "gl/limits.h"
#include "pipeline/raster_vertex.h"
#include "pipeline/render.h"

namespace zephrel {
namespace {

// Skips vertices that lie this close to the last end point, in pixels, and those this close to a straight line.
constexpr float merge_tolerance = 0.5f;

constexpr float unbounded = std::numeric_limits<float>::infinity();

bool same_sign(float a, float b) { return (std::bit_cast<int32_t>(a) ^ std::bit_cast<int32_t>(b)) >= 0; }

// Colours may not change along a merged line at all.
struct SegmentColors {
  PackedColor primary, secondary;
  friend bool operator==(const SegmentColors&, const SegmentColors&) = default;
};

// What a line interpolates between its ends besides the colours: texture coordinates in perspective, as s / w, t / w
// and 1 / w.
enum Interpolated { fog, depth, s_over_w, t_over_w, one_over_w, interpolated_count };

struct Attributes {
  SegmentColors colors;
  // With how far a vertex may lie from the line's value and still show the same.
  std::array<float, interpolated_count> value, tolerance;
};

// The attributes of the vertices of a batch that reach the picture.
class StripAttributes {
 public:
  explicit StripAttributes(const GLContext* gc)
      : vb_(gc->vb),
        fog_(vb_.format_bits.has(VertexFormat::fog)),
        secondary_(vb_.format_bits.has(VertexFormat::separate_specular)),
        texcoords_(vb_.format_bits.has(VertexFormat::texcoords)),
        float_depth_(gc->visual.depth_bits > 16) {}

  // One step of the fog factor and of the depth buffer: a 16-bit depth is a whole number of 65535ths, a 32-bit one a
  // float with 15 bits of mantissa.
  Attributes of(VertexIndex vertex) const {
    const Vec4& window = vb_.window_positions[vertex];
    Attributes at{.colors = {vb_.color_of(vertex), secondary_ ? vb_.secondary_of(vertex) & rgb_bits : 0},
                  .value = {},
                  .tolerance = {}};
    at.value[depth] = window.z;
    at.tolerance[depth] = float_depth_ ? math::abs(window.z) * 0x1p-16f : 1.0f / 65535;
    if (fog_) {
      at.value[fog] = float(vb_.front_secondary[vertex] >> fog_shift);
      at.tolerance[fog] = 1;
    }
    if (texcoords_) set_texcoords(at, vertex, window.w);
    return at;
  }

 private:
  // Within a texel of the largest texture: the errors of s / w and 1 / w take a half each of that.
  void set_texcoords(Attributes& at, VertexIndex vertex, float perspective) const {
    Vec4 texcoord = vb_.texcoord_of(vertex);
    if (vb_.projective()) divide_by_q(texcoord, perspective);
    const float texel = math::abs(perspective) * (0.25f / limits::texture_size);
    at.value[s_over_w] = texcoord.x * perspective;
    at.value[t_over_w] = texcoord.y * perspective;
    at.value[one_over_w] = perspective;
    at.tolerance[s_over_w] = at.tolerance[t_over_w] = texel;
    at.tolerance[one_over_w] = texel / std::max({1.0f, math::abs(texcoord.x), math::abs(texcoord.y)});
  }

  const VertexBuffer& vb_;
  bool fog_, secondary_, texcoords_, float_depth_;
};

// A line from `start` in the direction of a later vertex, which stands for the vertices on its way. Each that it
// passes narrows the slopes, per unit along the direction, that the interpolated attributes may take from the start.
class MergedRun {
 public:
  MergedRun(const VertexBuffer& vb, const StripAttributes& attributes, VertexIndex start, VertexIndex toward)
      : window_(vb.window_positions),
        attributes_(attributes),
        start_(start),
        toward_(toward),
        step_(window_[toward] - window_[start]),
        tolerance_(std::max(math::abs(step_.x), math::abs(step_.y)) * merge_tolerance),
        from_(attributes.of(start)),
        // A flat segment shows its last vertex's colours, so the start's own do not count.
        colors_(vb.render_flags.has(Render::flat) ? attributes.of(start + 1).colors : from_.colors) {
    low_.fill(-unbounded);
    high_.fill(unbounded);
  }

  // Whether the line can end at the vertex that gives its direction, passing those before it.
  bool opens() {
    for (VertexIndex between = start_ + 1; between < toward_; ++between) pass(between);
    return may_end_at(toward_);
  }

  // Whether the segment from `end` to `next` keeps the direction and lies near the line.
  bool goes_on(VertexIndex end, VertexIndex next) const {
    const Vec4 onward = window_[next] - window_[end], whole = window_[next] - window_[start_];
    return same_sign(onward.x, step_.x) && same_sign(onward.y, step_.y) &&
           math::abs(whole.x * step_.y - whole.y * step_.x) <= tolerance_;
  }

  void pass(VertexIndex vertex) {
    const Attributes at = attributes_.of(vertex);
    const float along = distance_along(vertex);
    broken_ |= at.colors != colors_;
    for (int i = 0; i < interpolated_count; ++i) {
      const float change = at.value[i] - from_.value[i];
      if (along > 0) {
        low_[i] = std::max(low_[i], (change - at.tolerance[i]) / along);
        high_[i] = std::min(high_[i], (change + at.tolerance[i]) / along);
      } else {
        broken_ |= math::abs(change) > at.tolerance[i];
      }
    }
  }

  // Whether the line can end at `vertex`, with the vertices passed so far shown as they are.
  bool may_end_at(VertexIndex vertex) const {
    const Attributes at = attributes_.of(vertex);
    if (broken_ || at.colors != colors_) return false;
    const float along = distance_along(vertex);
    for (int i = 0; i < interpolated_count; ++i) {
      const float change = at.value[i] - from_.value[i];
      const bool within = along > 0 ? low_[i] * along <= change && change <= high_[i] * along
                                    : low_[i] <= 0 && 0 <= high_[i] && math::abs(change) <= at.tolerance[i];
      if (!within) return false;
    }
    return true;
  }

 private:
  float distance_along(VertexIndex vertex) const {
    const Vec4 offset = window_[vertex] - window_[start_];
    return offset.x * step_.x + offset.y * step_.y;
  }

  const Vec4* window_;
  const StripAttributes& attributes_;
  VertexIndex start_, toward_;
  Vec4 step_;
  float tolerance_;
  Attributes from_;
  SegmentColors colors_;
  std::array<float, interpolated_count> low_, high_;
  bool broken_ = false;
};

bool close_by(const VertexBuffer& vb, VertexIndex a, VertexIndex b) {
  const Vec4 apart = vb.window_positions[a] - vb.window_positions[b];
  return math::abs(apart.x) < merge_tolerance && math::abs(apart.y) < merge_tolerance;
}

// The last vertex that the run can reach from `end`.
VertexIndex extended_end(MergedRun& run, VertexIndex end, VertexIndex last) {
  for (; end < last && run.goes_on(end, end + 1); ++end) {
    run.pass(end);
    if (!run.may_end_at(end + 1)) break;
  }
  return end;
}

// How far the segments from a vertex reach: to one end, or vertex by vertex to it through the vertices nearby when
// those show something of their own.
struct Reach {
  VertexIndex end;
  bool vertex_by_vertex;
};

// The strip's last vertex is always an end.
Reach reach_from(const VertexBuffer& vb, const StripAttributes& attributes, VertexIndex start, VertexIndex last) {
  VertexIndex end = start + 1;
  while (end < last && close_by(vb, end, start)) ++end;
  if (MergedRun run{vb, attributes, start, end}; run.opens()) return {extended_end(run, end, last), false};
  const VertexIndex nearby = end - 1;
  if (nearby == start) return {end, false};
  return {nearby, !MergedRun{vb, attributes, start, nearby}.opens()};
}

}  // namespace

void render_line_strip_merged(GLContext* gc, VertexIndex first, int count) {
  const VertexBuffer& vb = gc->vb;
  const StripAttributes attributes{gc};
  const VertexIndex last = first + count - 1;
  for (VertexIndex start = first; start < last;) {
    const Reach reach = reach_from(vb, attributes, start, last);
    for (; reach.vertex_by_vertex && start + 1 < reach.end; ++start) vb.line_proc(gc, start, start + 1);
    vb.line_proc(gc, start, reach.end);
    start = reach.end;
  }
}

}  // namespace zephrel
