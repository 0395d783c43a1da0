// The stages that do not care where a run's fragments lie, and the memory that they work in.
#include "swrast/stages.h"

#include "gl/memory.h"
#include "swrast/primitive.h"
#include "swrast/swrast.h"

namespace zephrel {

namespace {

void span_shade_flat(GLContext* gc) {
  const SpanInfo& span = gc->sw.span;
  std::fill_n(span.colors, span.count, Color{span.start.color});
}

// Without alpha where nothing after it reads alpha.
template <bool Alpha>
void span_shade_smooth(GLContext* gc) {
  const SpanInfo& span = gc->sw.span;
  Color color = span.start.color;
  const Color step = span.step.color;
  for (Color& out : std::span(span.colors, span.count)) {
    if (Alpha) {
      out = color;
    } else {
      out.r = color.r, out.g = color.g, out.b = color.b;
    }
    color += step;
  }
}

template <class Value>
struct LinearWalk {
  Value value, step;
  void advance() { value = value + step; }
};

template <bool Scaled>
struct Texture {
  template <bool Masked>
  static void run(GLContext* gc) {
    const SpanInfo& span = gc->sw.span;
    LinearWalk<Vec4> coordinates{span.start.texture, span.step.texture};
    const auto texture = [&](int i) {
      apply_texture<Scaled>(gc, &span.colors[i], coordinates.value, span.texture_gradients);
    };
    for_each_fragment<Masked>(span, texture, coordinates);
  }
};

// The texture's stage is picked with its other procedures, which may change while the stage lists stand.
struct TextureOfUnit {
  template <bool Masked>
  static void run(GLContext* gc) {
    const Stage& stage = gc->texture.procs.span;
    (Masked ? stage.masked : stage.plain)(gc);
  }
};

void span_add_specular(GLContext* gc) {
  const SpanInfo& span = gc->sw.span;
  LinearWalk<Color> secondary{span.start.secondary, span.step.secondary};
  const auto add = [&](int i) { span.colors[i] = add_specular(gc, span.colors[i], secondary.value); };
  for_each_fragment<false>(span, add, secondary);
}

struct AlphaTest {
  template <bool Masked>
  static void run(GLContext* gc) {
    SpanInfo& span = gc->sw.span;
    filter_fragments<Masked>(span, [&](int i) { return passes_alpha_test(gc, span.colors[i].a); });
  }
};

constexpr Stage span_texture = stage_of<TextureOfUnit>;
constexpr Stage span_alpha_test = stage_of<AlphaTest>;

}  // namespace

void add_color_stages(const GLContext* gc, StageList& list, AlphaUse alpha) {
  ContextFn shade = span_shade_flat;
  if (interpolates_color(gc)) shade = alpha == AlphaUse::unread ? span_shade_smooth<false> : span_shade_smooth<true>;
  list.add({shade, shade});
  if (gc->raster_flags.has(Raster::texture)) list.add(span_texture);
}

Stage texture_stage(bool scaled) { return scaled ? stage_of<Texture<true>> : stage_of<Texture<false>>; }

AlphaUse alpha_use(const GLContext* gc) {
  const bool read =
      gc->visual.alpha_mask != 0 || gc->raster_flags.any(Raster::texture | Raster::alpha_test | Raster::blend);
  return read ? AlphaUse::read : AlphaUse::unread;
}

void add_specular_stage(const GLContext* gc, StageList& list) {
  if (gc->raster_flags.has(Raster::separate_specular)) list.add({span_add_specular, span_add_specular});
}

void add_alpha_test_stage(const GLContext* gc, StageList& list) {
  if (gc->raster_flags.has(Raster::alpha_test)) list.add(span_alpha_test);
}

bool swrast_init(GLContext* gc) {
  gc->sw.span.colors = allocate<Color>(gc, max_span);
  return gc->sw.span.colors != nullptr;
}

void swrast_free(GLContext* gc) { deallocate(gc, gc->sw.span.colors); }

}  // namespace zephrel
