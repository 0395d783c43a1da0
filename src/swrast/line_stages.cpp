// The stages that follow the path of a line, and the choice of them.
#include "swrast/line.h"
#include "swrast/primitive.h"
#include "swrast/stages.h"
#include "swrast/stores.h"

namespace zephrel {

namespace {

// `position` counts fragments from the start of the pattern.
bool stipple_bit(const GLContext* gc, int position) {
  // The repeat stretches each bit over that many fragments, and the lowest bit comes first. With a
  // repeat of 3, positions 0 to 2 read bit 0, 3 to 5 read bit 1, and 48 is back at bit 0. The
  // repeat must be at least 1.
  return gc->line.stipple_pattern >> (position / gc->line.stipple_repeat % line_stipple_bits) & 1;
}

struct StippleTest {
  template <bool Masked>
  static void run(GLContext* gc) {
    // A run may begin partway along its line, so its own start is added for the pattern to carry
    // on across runs.
    const int first = gc->sw.line.stipple_position + gc->sw.line.run_start;
    filter_fragments<Masked>(gc->sw.span, [=](int i) { return stipple_bit(gc, first + i); });
  }
};

struct ClipTest {
  template <bool Masked>
  static void run(GLContext* gc) {
    SpanInfo& span = gc->sw.span;
    const Rect& bounds = gc->sw.bounds;
    const auto inside_at = [&, &path = span.path](int i) {
      return bounds.contains(whole_part(path.x + i * path.x_step), whole_part(path.y + i * path.y_step));
    };
    // The path is straight and the bounds are a rectangle, so if both ends lie inside, everything
    // between does too. The run, with the mask that stippling may have left, then stays as it is.
    if (!inside_at(0) || !inside_at(span.count - 1)) filter_fragments<Masked>(span, inside_at);
  }
};

// The pattern fades from one fragment's bit to the next.
float smooth_stipple(const GLContext* gc, float along) {
  // Bit 0 counts in full at half a pixel along, and also before that, where the maximum holds the
  // distance at 0. At 2.75 the distance is 2.25, so bit 2 weighs 0.75 and bit 3 weighs 0.25.
  const float distance = std::max(along - 0.5f, 0.0f);
  const int whole = truncate_to_int(distance), position = gc->sw.line.stipple_position + whole;
  const float fraction = distance - float(whole);
  return (stipple_bit(gc, position) ? 1 - fraction : 0) + (stipple_bit(gc, position + 1) ? fraction : 0);
}

// It falls off over one pixel at each side and each end of the line's rectangle.
float smooth_coverage(const GLContext* gc, int x, int y) {
  const LineRaster& line = gc->sw.line;
  const float dx = float(x) + 0.5f - line.origin.x, dy = float(y) + 0.5f - line.origin.y;
  const float along = dx * line.direction.x + dy * line.direction.y;
  // The distance from the axis, signed until its magnitude is taken. A line of width 3 is covered
  // in full up to 1 pixel from the axis and not at all from 2 pixels on. The direction must have
  // length 1 for these to be pixels.
  const float across = dy * line.direction.x - dx * line.direction.y;
  const float coverage = clamp01(gc->line.width.smooth / 2 + 0.5f - math::abs(across)) * clamp01(along + 0.5f) *
                         clamp01(line.length - along + 0.5f);
  return coverage > 0 && gc->raster_flags.has(Raster::line_stipple) ? coverage * smooth_stipple(gc, along) : coverage;
}

struct SmoothCoverage {
  template <bool Masked>
  static void run(GLContext* gc) {
    SpanInfo& span = gc->sw.span;
    LineWalk walk{span, *gc->buffers.draw};
    // The test also changes the colour, so it must run once for each live fragment. The filter
    // advances the walk past dead fragments as well, which keeps its place in step with `i`.
    const auto cover = [&](int i) {
      const float coverage = smooth_coverage(gc, walk.x(), walk.y());
      span.colors[i].a *= coverage;
      return coverage > 0;
    };
    filter_fragments<Masked>(span, cover, walk);
  }
};

// Each of these pairs the plain and the masked form of one class. run_stage takes the plain one
// while all fragments survive, and the masked one once some have died.
constexpr Stage line_stipple = stage_of<StippleTest>;
constexpr Stage line_clip = stage_of<ClipTest>;
constexpr Stage line_ownership_test = stage_of<OwnershipTest<LineWalk>>;
constexpr Stage line_depth_test = stage_of<DepthTest<LineWalk>>;
constexpr Stage line_smooth_coverage = stage_of<SmoothCoverage>;
constexpr Stage line_store_general = stage_of<StoreByPixels<LineWalk>>;
constexpr Stage line_store16_flat = stage_of<Store16<LineWalk, Store16Kind::flat>>;
constexpr Stage line_store16_smooth = stage_of<Store16<LineWalk, Store16Kind::smooth>>;
constexpr Stage line_store16_dither = stage_of<Store16<LineWalk, Store16Kind::dither>>;

Stage line_store_for(const GLContext* gc) {
  const RasterFlags flags = gc->raster_flags;
  if (gc->color_buffer.draw_buffer == GL_NONE) return no_stage;
  if (!stores_whole_16(gc, *gc->buffers.draw)) return line_store_general;
  if (flags.has(Raster::dither)) return line_store16_dither;
  // A texture gives fragments different colours even where the vertices agree, so it rules out the
  // flat store.
  return interpolates_color(gc) || flags.has(Raster::texture) ? line_store16_smooth : line_store16_flat;
}

void line_run_stages(GLContext* gc) {
  const LineStageList& list = gc->sw.line_stages;
  run_stages(gc, list);
  gc->buffers.draw_both ? run_store_both_buffers(gc, list.store) : run_store(gc, list.store, gc->buffers.draw);
}

// Sends the run through all stages once per row, a pixel further across the line each time: with 3
// rows, a y-major line lands at x, x + 1 and x + 2. The path stays moved afterwards.
void line_run_stages_wide(GLContext* gc) {
  LinePath& path = gc->sw.span.path;
  for (int row = 0; row < gc->sw.line.rows; ++row) {
    line_run_stages(gc);
    (gc->sw.line.y_major ? path.x : path.y) += fixed_one;
  }
}

}  // namespace

// The depth test comes as early as it can: only a fragment that passes the alpha test may leave its depth, and a
// smooth line's coverage reaches its alpha first.
void pick_line_stages(GLContext* gc) {
  const RasterFlags flags = gc->raster_flags;
  const bool smooth = gc->enables.has(Enable::line_smooth);
  const bool early_depth_test = !smooth && !flags.has(Raster::alpha_test);
  LineStageList& list = gc->sw.line_stages;
  list.count = 0;
  if (!smooth && flags.has(Raster::line_stipple)) list.add(line_stipple);
  // Added whatever the state, and ahead of the ownership and depth tests, which look up buffer
  // elements at the fragments' places.
  list.add(line_clip);
  if (flags.has(Raster::ownership)) list.add(line_ownership_test);
  if (early_depth_test && flags.has(Raster::depth_test)) list.add(line_depth_test);
  add_color_stages(gc, list);
  // Coverage scales the alpha that the colour stages have filled in, so it follows them, and it
  // precedes the alpha test, which has to see the result.
  if (smooth) list.add(line_smooth_coverage);
  add_specular_stage(gc, list);
  add_alpha_test_stage(gc, list);
  if (!early_depth_test && flags.has(Raster::depth_test)) list.add(line_depth_test);

  list.store = line_store_for(gc);
  // A smooth line takes several rows even at width 1, as its edges fade into the neighbouring
  // pixels.
  list.run = smooth || gc->line.width.aliased > 1 ? line_run_stages_wide : line_run_stages;
  if (depth_test_fails_all(gc)) list.run = noop;
}

}  // namespace zephrel
