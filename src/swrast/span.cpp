// The span pipeline: the stages that a polygon's rows go through, and the choice of them.
#include "swrast/span.h"

#include <bit>
#include <utility>

#include "swrast/primitive.h"
#include "swrast/stages.h"
#include "swrast/swrast.h"

namespace zephrel {

namespace {

struct PolygonStippleTest {
  template <bool Masked>
  static void run(GLContext* gc) {
    SpanInfo& span = gc->sw.span;
    // The pattern repeats every 32 pixels, just as many as a mask word holds, so one rotated word
    // serves the whole run.
    const uint32_t pattern = stipple_bits_at(gc, span.x, span.y);
    // A plain run has no valid mask yet, so its words are overwritten rather than combined.
    for (uint32_t& word : mask_words(span)) word = Masked ? word & pattern : pattern;
    // The middle value merely says that the mask must be read; it may turn out to hold no live
    // fragment. An empty pattern ends the run here.
    span.survivors = pattern ? Survivors::some : Survivors::none;
  }
};

bool row_owned(const BufferObject& mask, int left, int right, int y) {
  // Keeps the reads below within the mask. A row that leaves it is then tested fragment by
  // fragment.
  if (!mask.accessible.contains(Rect{left, y, right, y + 1})) return false;
  const uint8_t* row = mask.base + y * mask.pitch;
  const int last = right - 1;
  // One bit per pixel, the leftmost on top. For pixels 5 to 17, byte 0 is checked with 0x07, byte
  // 1 with 0xFF and byte 2 with 0xC0. If the row lies in a single byte, the loop is skipped and
  // both ends trim the same byte.
  uint32_t wanted = 0xFF >> (left & 7);
  for (int byte = left >> 3; byte < last >> 3; ++byte, wanted = 0xFF) {
    if (~row[byte] & wanted) return false;
  }
  return !(~row[last >> 3] & wanted & ~(0x7F >> (last & 7)));
}

// Most rows are visible from end to end, which shows eight pixels at a time.
struct RowOwnershipTest {
  template <bool Masked>
  static void run(GLContext* gc) {
    const SpanInfo& span = gc->sw.span;
    if (!row_owned(gc->buffers.ownership, span.x, span.x + span.count, span.y)) OwnershipTest<RowWalk>::run<Masked>(gc);
  }
};

constexpr Stage span_ownership_test = stage_of<RowOwnershipTest>;
constexpr Stage span_polygon_stipple = stage_of<PolygonStippleTest>;
template <class Word, bool Write, size_t... Function>
constexpr std::array<Stage, compare_function_count> row_depth_tests(std::index_sequence<Function...>) {
  // The comparison functions are numbered consecutively from GL_NEVER, so a function's distance
  // from it is its column.
  return {stage_of<RowDepthTest<Word, GL_NEVER + Function, Write>>...};
}

template <class Word, bool Write>
constexpr auto depth_test_row_of = row_depth_tests<Word, Write>(std::make_index_sequence<compare_function_count>());

// In the rows and columns of the other tables of depth tests.
constexpr std::array<std::array<Stage, compare_function_count>, depth_test_rows> span_depth_tests{
    depth_test_row_of<uint16_t, true>, depth_test_row_of<uint16_t, false>, depth_test_row_of<uint32_t, true>,
    depth_test_row_of<uint32_t, false>};

Stage span_depth_test(const GLContext* gc) { return span_depth_tests[depth_test_row(gc)][gc->depth.func - GL_NEVER]; }

void span_run_stages(GLContext* gc) {
  const SpanStageList& list = gc->sw.span_stages;
  run_stages(gc, list);
  run_store(gc, list.store, gc->buffers.draw);
}

void span_run_stages_both_buffers(GLContext* gc) {
  const SpanStageList& list = gc->sw.span_stages;
  run_stages(gc, list);
  run_store_both_buffers(gc, list.store);
}

}  // namespace

uint32_t stipple_bits_at(const GLContext* gc, int x, int y) {
  // An inverted window counts its rows from the other edge: at height 480, y = 0 becomes 479,
  // which is row 31 of the pattern.
  const int row = gc->window.y_inverted ? gc->window.height - 1 - y : y;
  return std::rotl(gc->sw.stipple_rows[row & (stipple_size - 1)], x & (stipple_size - 1));
}

void draw_span(GLContext* gc, int left, int right, int y, const Attributes& at_left) {
  SpanInfo& span = gc->sw.span;
  const int end = std::min(right, gc->sw.bounds.x1);
  for (int x = std::max(left, gc->sw.bounds.x0); x < end; x += max_span) {
    span.x = x;
    span.y = y;
    span.count = std::min(end - x, max_span);
    // Each piece is reckoned from the left pixel, not from the piece before, so rounding errors do
    // not pile up. If `left` is -10 and the bounds begin at 0, the first piece starts 10 steps in.
    span.start = x == left ? at_left : at_left + span.step * (x - left);
    gc->sw.span_stages.run(gc);
  }
}

// The depth test comes as early as it can: only a fragment that passes the alpha test may leave its depth. Polygon
// offset needs no stage, for the vertices carry it.
void pick_span_procs(GLContext* gc) {
  const RasterFlags flags = gc->raster_flags;
  SpanStageList& list = gc->sw.span_stages;
  // The list outlives each pick, so without this the stages would pile up.
  list.count = 0;
  if (flags.has(Raster::ownership)) list.add(span_ownership_test);
  if (flags.has(Raster::polygon_stipple)) list.add(span_polygon_stipple);
  if (flags.has(Raster::depth_test) && !flags.has(Raster::alpha_test)) list.add(span_depth_test(gc));
  add_color_stages(gc, list, alpha_use(gc));
  add_specular_stage(gc, list);
  add_alpha_test_stage(gc, list);
  // The counterpart of the early test above: the two conditions exclude each other, so depth is
  // tested once at most.
  if (flags.all(Raster::depth_test | Raster::alpha_test)) list.add(span_depth_test(gc));

  // Without a colour buffer to draw to, the stages still run and just the store is empty.
  list.store = gc->color_buffer.draw_buffer == GL_NONE ? no_stage : gc->buffers.draw->span_store;
  list.run = gc->buffers.draw_both ? span_run_stages_both_buffers : span_run_stages;
  // Must come last, as it overrides the choice just made.
  if (depth_test_fails_all(gc)) list.run = noop;
}

}  // namespace zephrel
