// The smooth fill of a triangle: a pixel's coverage is the share of its 4 x 4 samples that lie inside.
#include "swrast/run.h"
#include "swrast/span.h"
#include "swrast/triangle.h"

namespace zephrel {

namespace {

constexpr int samples = 4;  // to a pixel, each way

Corner snap_to_subpixels(const GLContext*, const Vec4& window) {
  constexpr double steps = 1 << limits::subpixel_bits;
  return {floor_to_int(window.x * steps) / steps, floor_to_int(window.y * steps) / steps};
}

constexpr double sample_position(int sample) { return (sample + 0.5) / samples; }

// The first column of samples beyond an edge. Two triangles must get the same answer for the edge that they share.
[[gnu::noinline]] int poly_smooth_edge(const Corner& from, const Corner& to, double y) {
  return floor_to_int((from.x + (y - from.y) * (to.x - from.x) / (to.y - from.y)) * samples + 0.5);
}

// The columns of samples from `first` up to `end`.
struct SampleRun {
  int first, end;
};

// What is inside the triangle of each row of samples in a row of pixels.
using SampleRuns = std::array<SampleRun, samples>;

SampleRun samples_inside(const Triangle& t, double y) {
  if (y <= t.top.y || y > t.bottom.y) return {};
  const int on_long = poly_smooth_edge(t.top, t.bottom, y);
  const int on_short = y <= t.middle.y ? poly_smooth_edge(t.top, t.middle, y) : poly_smooth_edge(t.middle, t.bottom, y);
  return {std::min(on_long, on_short), std::max(on_long, on_short)};
}

struct Coverage {
  int count = 0;
  Rect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};  // around the covered samples
};

Coverage poly_smooth_coverage(const SampleRuns& runs, int x, int y) {
  Coverage coverage;
  for (int i = 0; i < samples; ++i) {
    const int first = std::max(runs[i].first, x * samples), end = std::min(runs[i].end, (x + 1) * samples);
    if (first >= end) continue;
    const int row = y * samples + i;
    Rect& box = coverage.box;
    box = {std::min(box.x0, first), std::min(box.y0, row), std::max(box.x1, end), row + 1};
    coverage.count += end - first;
  }
  return coverage;
}

// Its attributes are taken from among the covered samples: the pixel's centre may lie far outside a thin triangle.
void draw_partial_pixel(GLContext* gc, const Triangle& triangle, const SampleRuns& runs, int x, int y) {
  const RasterFlags flags = gc->raster_flags;
  const auto [count, box] = poly_smooth_coverage(runs, x, y);
  if (count == 0) return;
  if (flags.has(Raster::polygon_stipple) && !(stipple_bits_at(gc, x, y) & first_fragment_bit)) return;

  const Attributes at = triangle.at((box.x0 + box.x1) * 0.5 / samples, (box.y0 + box.y1) * 0.5 / samples);
  Color color = at.color;
  if (flags.has(Raster::texture)) apply_texture(gc, &color, at.texture, triangle.texture_gradients());
  if (flags.has(Raster::separate_specular)) color = add_specular(gc, color, at.secondary);
  color.a *= static_cast<float>(count) / (samples * samples);
  draw_fragment(gc, {x, y, fragment_depth(&gc->buffers.depth, static_cast<float>(at.z)), color});
}

void poly_smooth_run_setup(GLContext* gc, const Triangle& triangle, int left, int right, int y) {
  set_span_steps(gc, triangle);
  draw_span(gc, left, right, y, triangle.at(left + 0.5, y + 0.5));
}

void poly_smooth_span(GLContext* gc, const Triangle& triangle, int y) {
  SampleRuns runs;
  SampleRun in_any{INT32_MAX, INT32_MIN}, in_all{INT32_MIN, INT32_MAX};
  for (int i = 0; i < samples; ++i) {
    const auto [first, end] = runs[i] = samples_inside(triangle, sample_position(y * samples + i));
    if (first < end) in_any = {std::min(in_any.first, first), std::max(in_any.end, end)};
    in_all = {std::max(in_all.first, first), std::min(in_all.end, end)};
  }
  if (in_any.first >= in_any.end) return;

  const Rect& bounds = gc->sw.bounds;
  const auto pixel_of = [&](int sample) {
    return std::clamp(sample, bounds.x0 * samples, bounds.x1 * samples) / samples;
  };
  const auto first_from = [&](int sample) { return pixel_of(sample + samples - 1); };
  const int left = pixel_of(in_any.first), right = first_from(in_any.end);
  const int full_left = std::clamp(first_from(in_all.first), left, right);
  const int full_right = std::clamp(pixel_of(in_all.end), full_left, right);

  for (int x = left; x < full_left; ++x) draw_partial_pixel(gc, triangle, runs, x, y);
  if (full_left < full_right) poly_smooth_run_setup(gc, triangle, full_left, full_right, y);
  for (int x = full_right; x < right; ++x) draw_partial_pixel(gc, triangle, runs, x, y);
}

}  // namespace

void fill_triangle_smooth(GLContext* gc, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
  Triangle triangle;
  if (!triangle_plane_equation(gc, {&a, &b, &c}, snap_to_subpixels, &triangle)) return;
  const int end = std::min(floor_to_int(triangle.bottom.y) + 1, gc->sw.bounds.y1);
  for (int y = std::max(floor_to_int(triangle.top.y), gc->sw.bounds.y0); y < end; ++y) {
    poly_smooth_span(gc, triangle, y);
  }
}

}  // namespace zephrel
