// Lines: from two vertices to parallel runs of fragments, one fragment for each pixel along the major axis.
#include "swrast/line.h"

#include "swrast/primitive.h"
#include "swrast/run.h"
#include "swrast/swrast.h"
#include "swrast/triangle.h"

namespace zephrel {

namespace {

// A line in terms of its major and minor axis.
struct LineAxes {
  struct Point {
    float major, minor;
  };

  LineAxes(const Vec4& a, const Vec4& b)
      : y_major(math::abs(b.x - a.x) <= math::abs(b.y - a.y)),
        from(y_major ? Point{a.y, a.x} : Point{a.x, a.y}),
        to(y_major ? Point{b.y, b.x} : Point{b.x, b.y}),
        direction(to.major < from.major ? -1 : 1),
        major_length(math::abs(double{to.major} - from.major)) {}

  double slope() const { return (double{to.minor} - from.minor) / major_length; }  // for each fragment

  bool y_major;
  Point from, to;
  int direction;
  double major_length;
};

struct LineRuns {
  int first, count;  // along the major axis
  int rows;
  double first_row;  // from the line to a place in the pixel of the first row, along the minor axis
};

// The pixel along the major axis that the line has yet to leave the diamond of.
int diamond_exit_pixel(LineAxes::Point point, int direction) {
  const float major = point.major + 0.5f, minor = point.minor + 0.5f;
  const int centre = round_nearest(major);
  const float ahead = (major - float(centre)) * float(direction), aside = minor - float(round_nearest(minor));
  return centre - 1 + (ahead + math::abs(aside) > 0.5f ? direction : 0);
}

LineRuns line_setup(const GLContext* gc, const LineAxes& axes) {
  const int first = diamond_exit_pixel(axes.from, axes.direction), end = diamond_exit_pixel(axes.to, axes.direction);
  const int width = gc->line.width.aliased;
  return {first, std::max((end - first) * axes.direction, 0), width, 0.5 - width / 2.0};
}

// The runs take in every pixel whose centre is within half a pixel of the line's rectangle.
LineRuns line_smooth_setup(GLContext* gc, const LineAxes& axes, const Vec4& a, const Vec4& b) {
  const double slope = axes.slope(), stretch = math::sqrt(1 + slope * slope);
  const double length = axes.major_length * stretch;
  LineRaster& line = gc->sw.line;
  line.origin = {a.x, a.y};
  line.direction = {static_cast<float>((b.x - a.x) / length), static_cast<float>((b.y - a.y) / length)};
  line.length = static_cast<float>(length);

  const double reach = gc->line.width.smooth / 2 + 0.5;
  const double overhang = (0.5 + reach * math::abs(slope)) / stretch * axes.direction;
  const int first = floor_to_int(axes.from.major - overhang), last = floor_to_int(axes.to.major + overhang);
  return {first, (last - first) * axes.direction + 1, floor_to_int(2 * reach * stretch) + 1, 0.5 - reach * stretch};
}

// The chip draws a line as a quad whose corners it moves onto its grid, with each end's depth all across the quad.
// Depth follows the ends' places on that grid, so that a line drawn again on the other road meets its own depths.
void follow_chip_depths(const GLContext* gc, const LineAxes& axes, const RasterVertex& a, const RasterVertex& b,
                        Attributes& at_a, double& step) {
  const Corner from = snap_to_chip_grid(gc, a.window), to = snap_to_chip_grid(gc, b.window);
  const double from_major = axes.y_major ? from.y : from.x, to_major = axes.y_major ? to.y : to.x;
  if (from_major == to_major) return;
  const double per_pixel = (double{b.window.z} - a.window.z) / (to_major - from_major);
  at_a.z = a.window.z + per_pixel * (axes.from.major - from_major);
  step = per_pixel * axes.direction;
}

// Sets the step of SpanInfo to that from one fragment to the next, and gives the attributes at the first vertex. The
// level of detail follows the texture along the line, by the pixel of its length.
Attributes line_attributes(GLContext* gc, const LineAxes& axes, const RasterVertex& a, const RasterVertex& b) {
  Attributes at_a = attributes_of(gc, a);
  SpanInfo& span = gc->sw.span;
  span.step = (attributes_of(gc, b) - at_a) * (1 / axes.major_length);
  const double slope = axes.slope();
  span.texture_gradients = {texture_point(span.step * (1 / math::sqrt(1 + slope * slope))), {}};
  follow_chip_depths(gc, axes, a, b, at_a, span.step.z);
  return at_a;
}

// Only what can fall within the bounds is drawn, so that no length or width takes longer than filling the window.
void draw_runs(GLContext* gc, const LineAxes& axes, const LineRuns& runs, const Attributes& at_start) {
  SpanInfo& span = gc->sw.span;
  LineRaster& line = gc->sw.line;
  const Rect& b = gc->sw.bounds;
  const auto [major_low, minor_low, major_end, minor_end] = axes.y_major ? Rect{b.y0, b.x0, b.y1, b.x1} : b;
  const int direction = axes.direction;
  const int begin = std::max(0, direction > 0 ? major_low - runs.first : runs.first - major_end + 1);
  const int end = std::min(runs.count, direction > 0 ? major_end - runs.first : runs.first - major_low + 1);
  const double slope = axes.slope();

  for (int i = begin; i < end; i += max_span) {
    span.count = std::min(end - i, max_span);
    const double major = runs.first + i * direction + 0.5;
    const double offset = (major - axes.from.major) * direction;
    const double minor = axes.from.minor + offset * slope + runs.first_row;
    const double drift = math::abs(slope) * span.count + 1;
    const int first_row = std::max(0, floor_to_int(minor_low - minor - drift));
    line.rows =
        std::clamp(floor_to_int(minor_end - minor + drift), first_row, std::max(runs.rows, first_row)) - first_row;
    if (line.rows == 0) continue;

    const Fixed along = to_fixed(major), across = to_fixed(minor + first_row);
    const Fixed along_step = direction * fixed_one, across_step = to_fixed(slope);
    span.path = axes.y_major ? LinePath{across, along, across_step, along_step}
                             : LinePath{along, across, along_step, across_step};
    span.start = at_start + span.step * offset;
    line.y_major = axes.y_major;
    line.run_start = i;
    gc->sw.line_stages.run(gc);
  }
}

template <bool Smooth>
void render_line(GLContext* gc, RasterVertex* a, RasterVertex* b) {
  LineRaster& line = gc->sw.line;
  if (!std::exchange(gc->vb.line_continues, true)) line.stipple_position = 0;
  if (!within_reach(*a) || !within_reach(*b)) return;
  const LineAxes axes{a->window, b->window};
  if (axes.major_length == 0) return;

  const LineRuns runs = Smooth ? line_smooth_setup(gc, axes, a->window, b->window) : line_setup(gc, axes);
  if (runs.count == 0) return;
  with_buffers(gc, [&] { draw_runs(gc, axes, runs, line_attributes(gc, axes, *a, *b)); });

  const int drawn = Smooth ? -floor_to_int(-line.length) : runs.count;
  line.stipple_position = (line.stipple_position + drawn) % (line_stipple_bits * gc->line.stipple_repeat);
}

constexpr LineFn render_line_aliased = render_line<false>;
constexpr LineFn render_line_smooth = render_line<true>;

template <bool Smooth>
void render_line_fog(GLContext* gc, RasterVertex* a, RasterVertex* b) {
  const RasterVertex* provoking = gc->vb.provoking_vertex_record;
  RasterVertex from = fogged(gc, *a, Smooth ? *a : *provoking), to = fogged(gc, *b, Smooth ? *b : *provoking);
  gc->sw.wrapped_line(gc, &from, &to);
}

constexpr LineFn render_line_fog_flat = render_line_fog<false>;
constexpr LineFn render_line_fog_smooth = render_line_fog<true>;

}  // namespace

void pick_line_procs(GLContext* gc) {
  LineFn& line = gc->procs.line;
  if (gc->render_mode == GL_FEEDBACK) {
    line = feedback_line;
    return;
  }
  pick_line_stages(gc);
  line = gc->enables.has(Enable::line_smooth) ? render_line_smooth : render_line_aliased;
  if (gc->raster_flags.has(Raster::fog)) {
    const bool smooth = gc->raster_flags.has(Raster::smooth);
    gc->sw.wrapped_line = std::exchange(line, smooth ? render_line_fog_smooth : render_line_fog_flat);
  }
}

}  // namespace zephrel
