// The stages that do not care where a run's fragments lie, and the memory that they work in.
#include "swrast/stages.h"

#include "gl/memory.h"
#include "swrast/primitive.h"
#include "swrast/swrast.h"
#include "texture/level.h"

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

// The squared scale factor along a run. Of the change of s / q, (ds q - s dq) / q^2, the numerator stays the same in
// the direction of the run, and steps evenly in the other. texture_lambda works out the same for a single fragment.
class ScaleWalk {
 public:
  ScaleWalk(const GLContext* gc, const SpanInfo& span) {
    const TextureLevel& base = gc->texture.procs.levels[0];
    const TexturePoint at = texture_point(span.start), step = texture_point(span.step);
    const TexturePoint &along = span.texture_gradients.d_dx, &across = span.texture_gradients.d_dy;
    const auto numerator = [&](const TexturePoint& d, const TexturePoint& p) {
      return Vec2{(d.s * p.q - p.s * d.q) * base.width_f, (d.t * p.q - p.t * d.q) * base.height_f};
    };
    along_ = squared(numerator(along, at));
    across_ = numerator(across, at);
    // The change of the second numerator from one fragment to the next.
    across_step_ = numerator(across, step);
  }

  float rho2(float inverse_q) const {
    const float inverse_q2 = inverse_q * inverse_q;
    return std::max(along_, squared(across_)) * inverse_q2 * inverse_q2;
  }
  void advance() { across_ = {across_.x + across_step_.x, across_.y + across_step_.y}; }

 private:
  static float squared(const Vec2& v) { return v.x * v.x + v.y * v.y; }

  float along_;
  Vec2 across_, across_step_;
};

template <bool Scaled>
struct Texture {
  template <bool Masked>
  static void run(GLContext* gc) {
    const SpanInfo& span = gc->sw.span;
    LinearWalk<Vec4> coordinates{span.start.texture, span.step.texture};
    if constexpr (Scaled) {
      ScaleWalk scale{gc, span};
      const auto rho2_at = [&](float inverse_q) { return scale.rho2(inverse_q); };
      const auto texture = [&](int i) { apply_texture(gc, &span.colors[i], coordinates.value, rho2_at); };
      for_each_fragment<Masked>(span, texture, coordinates, scale);
    } else {
      const auto texture = [&](int i) {
        apply_texture(gc, &span.colors[i], coordinates.value, [](float) { return 0.0f; });
      };
      for_each_fragment<Masked>(span, texture, coordinates);
    }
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
