// The stages that rows of polygons and lines share.
#pragma once

#include "swrast/depth_format.h"
#include "swrast/fragment.h"
#include "swrast/run.h"

namespace zephrel {

// Whether anything reads a fragment's alpha: texturing, the alpha test, blending or a buffer that keeps it.
enum class AlphaUse { read, unread };
AlphaUse alpha_use(const GLContext* gc);

// Shading, then texturing as RasterFlags asks. Shading may leave alpha out where it is unread.
void add_color_stages(const GLContext* gc, StageList& list, AlphaUse alpha = AlphaUse::read);
void add_specular_stage(const GLContext* gc, StageList& list);
void add_alpha_test_stage(const GLContext* gc, StageList& list);

// Texturing, with a level of detail for each fragment where the filters need one.
Stage texture_stage(bool scaled);

// Runs every stage but the store.
inline void run_stages(GLContext* gc, const StageList& list) {
  gc->sw.span.survivors = Survivors::all;
  for (const Stage& stage : list.all()) run_stage(gc, stage);
}

inline bool depth_test_fails_all(const GLContext* gc) {
  return gc->raster_flags.has(Raster::depth_test) && gc->depth.func == GL_NEVER;
}

// It comes before the depth test, so that a hidden fragment leaves no depth behind either.
template <class Walk>
struct OwnershipTest {
  template <bool Masked>
  static void run(GLContext* gc) {
    Walk walk{gc->sw.span, *gc->buffers.draw};
    const auto owned = [&](int) { return pixel_owned(gc, walk.x(), walk.y()); };
    filter_fragments<Masked>(gc->sw.span, owned, walk);
  }
};

// The depth along a run, clamped and in the form that the buffer keeps.
template <class Word>
class DepthWalk;

template <>
class DepthWalk<uint16_t> {
 public:
  explicit DepthWalk(const SpanInfo& span)
      : value_(scaled(span.start.z, max_step * max_span)), step_(scaled(span.step.z, max_step)) {}

  uint32_t value() const {
    const auto whole = static_cast<uint32_t>(whole_part(value_));
    if (whole > deepest) [[unlikely]]
      return value_ < 0 ? 0 : deepest;
    return whole;
  }
  void advance() { value_ += step_; }

  // The values lie on a line, so the first and the last of a run show whether it has any to clamp.
  bool stays_in_range(int count) const { return in_range(value_) && in_range(value_ + step_ * (count - 1)); }
  uint32_t value_in_range() const { return static_cast<uint32_t>(whole_part(value_)); }

 private:
  static constexpr uint32_t deepest = DepthFormat<uint16_t>::mask;

  static bool in_range(Fixed value) { return static_cast<uint32_t>(whole_part(value)) <= deepest; }
  static constexpr double max_step = 4;  // in window depths; it keeps every sum in range

  static Fixed scaled(double z, double limit) {
    return static_cast<Fixed>(clamp_to(z, -limit, limit) * deepest * fixed_one);
  }

  Fixed value_, step_;
};

// No fixed point would do: the nearer a depth is to 0, the finer it is kept.
template <>
class DepthWalk<uint32_t> {
 public:
  explicit DepthWalk(const SpanInfo& span) : z_(span.start.z), step_(span.step.z) {}

  uint32_t value() const {
    return std::bit_cast<uint32_t>(static_cast<float>(clamp01(z_))) >> DepthFormat<uint32_t>::shift;
  }
  void advance() { z_ += step_; }

  bool stays_in_range(int) const { return false; }
  uint32_t value_in_range() const { return value(); }

 private:
  double z_, step_;
};

template <class Walk>
struct DepthTest {
  template <bool Masked>
  static void run(GLContext* gc) {
    holds_floats(gc->buffers.depth) ? test<Masked, uint32_t>(gc) : test<Masked, uint16_t>(gc);
  }

  template <bool Masked, class Word>
  static void test(GLContext* gc) {
    SpanInfo& span = gc->sw.span;
    const DepthTestFn depth_test = gc->sw.depth_test;
    Walk walk{span, gc->buffers.depth};
    DepthWalk<Word> depth{span};
    const auto passes = [&](int) { return depth_test(depth.value(), &walk.template element<Word>()); };
    filter_fragments<Masked>(span, passes, walk, depth);
  }
};

// A row's test has its function and write mask built in, so that it makes no call for each fragment.
template <class Word, GLenum Func, bool Write>
struct RowDepthTest {
  template <bool Masked>
  static void run(GLContext* gc) {
    const SpanInfo& span = gc->sw.span;
    const DepthWalk<Word> depth{span};
    depth.stays_in_range(span.count) ? test<Masked, false>(gc, depth) : test<Masked, true>(gc, depth);
  }

  template <bool Masked, bool Clamp>
  static void test(GLContext* gc, DepthWalk<Word> depth) {
    SpanInfo& span = gc->sw.span;
    Word* stored = reinterpret_cast<Word*>(gc->buffers.depth.address(span.x, span.y));
    const auto passes = [&](int i) {
      return depth_test<Word, Func, Write>(Clamp ? depth.value() : depth.value_in_range(), &stored[i]);
    };
    filter_fragments<Masked>(span, passes, depth);
  }
};

}  // namespace zephrel
