// Blending: the factors, the fused pairs, and the choice among them. Colours are in buffer units.
#include "gl/context.h"
#include "swrast/swrast.h"

namespace zephrel {

namespace {

// Whose colour a factor is taken from, or is applied to.
enum Operand { source, destination };

// The choice is made at compile time, so one template serves for both sides of the sum.
template <Operand Which>
constexpr const Color& operand(const Color& s, const Color& d) {
  return Which == source ? s : d;
}

constexpr Color all(float value) { return {value, value, value, value}; }

// A factor has the signature of a term.
Color zero(const ColorSurface&, const Color&, const Color&) { return all(0); }
Color one(const ColorSurface&, const Color&, const Color&) { return all(1); }

// Colours come in buffer units, and inverse_max brings them to factors between 0 and 1: a channel
// at 21 of 63 gives one third.
template <Operand Which>
Color color_of(const ColorSurface& surface, const Color& s, const Color& d) {
  return operand<Which>(s, d) * surface.inverse_max;
}

// Spreads one alpha over all four channels: 51 of 255 gives 0.2 in each.
template <Operand Which>
Color alpha_of(const ColorSurface& surface, const Color& s, const Color& d) {
  return all(operand<Which>(s, d).a * surface.inverse_max.a);
}

// Wraps a factor and has the same signature, so the result can be passed to term like any other.
// An alpha factor of 0.2 becomes 0.8.
template <BlendTermFn Factor>
Color one_minus(const ColorSurface& surface, const Color& s, const Color& d) {
  return all(1) - Factor(surface, s, d);
}

// The smaller of the source alpha and the room left in the destination alpha, compared in buffer
// units and scaled afterwards. With a maximum of 255, source alpha 200 and destination alpha 155
// the room is 100, so the factor is about 0.39. Alpha itself keeps the factor 1.
Color saturating_alpha(const ColorSurface& surface, const Color& s, const Color& d) {
  const float factor = std::min(s.a, surface.max.a - d.a) * surface.inverse_max.a;
  return {factor, factor, factor, 1};
}

// Which names the colour that is multiplied; the factor may come from the other one. The product
// is in buffer units again, because the factor has none.
template <Operand Which, BlendTermFn Factor>
Color term(const ColorSurface& surface, const Color& s, const Color& d) {
  return operand<Which>(s, d) * Factor(surface, s, d);
}

// Zero needs no product, so the factor itself serves as the term.
constexpr BlendTermFn blend_factor_zero = zero;
constexpr BlendTermFn blend_factor_one = term<source, one>;
constexpr BlendTermFn blend_factor_src_alpha = term<source, alpha_of<source>>;
constexpr BlendTermFn blend_factor_one_minus_src_alpha = term<source, one_minus<alpha_of<source>>>;
constexpr BlendTermFn blend_factor_dst_alpha = term<source, alpha_of<destination>>;
constexpr BlendTermFn blend_factor_one_minus_dst_alpha = term<source, one_minus<alpha_of<destination>>>;
constexpr BlendTermFn blend_factor_dst_color = term<source, color_of<destination>>;
constexpr BlendTermFn blend_factor_one_minus_dst_color = term<source, one_minus<color_of<destination>>>;
constexpr BlendTermFn blend_src_alpha_saturate = term<source, saturating_alpha>;

constexpr BlendTermFn blend_dst_factor_zero = zero;
constexpr BlendTermFn blend_dst_factor_one = term<destination, one>;
constexpr BlendTermFn blend_dst_factor_src_color = term<destination, color_of<source>>;
constexpr BlendTermFn blend_dst_factor_one_minus_src_color = term<destination, one_minus<color_of<source>>>;
constexpr BlendTermFn blend_dst_factor_src_alpha = term<destination, alpha_of<source>>;
constexpr BlendTermFn blend_dst_factor_one_minus_src_alpha = term<destination, one_minus<alpha_of<source>>>;
constexpr BlendTermFn blend_dst_factor_dst_alpha = term<destination, alpha_of<destination>>;
constexpr BlendTermFn blend_dst_factor_one_minus_dst_alpha = term<destination, one_minus<alpha_of<destination>>>;

// GL_ONE has no case of its own and takes the default, as does a value not listed here.
BlendTermFn source_term_for(GLenum factor) {
  switch (factor) {
    case GL_ZERO: return blend_factor_zero;
    case GL_SRC_ALPHA: return blend_factor_src_alpha;
    case GL_ONE_MINUS_SRC_ALPHA: return blend_factor_one_minus_src_alpha;
    case GL_DST_ALPHA: return blend_factor_dst_alpha;
    case GL_ONE_MINUS_DST_ALPHA: return blend_factor_one_minus_dst_alpha;
    case GL_DST_COLOR: return blend_factor_dst_color;
    case GL_ONE_MINUS_DST_COLOR: return blend_factor_one_minus_dst_color;
    case GL_SRC_ALPHA_SATURATE: return blend_src_alpha_saturate;
    default: return blend_factor_one;
  }
}

// The default is zero here, where it is one for the source, so GL_ZERO and unlisted values drop
// the destination from the sum.
BlendTermFn destination_term_for(GLenum factor) {
  switch (factor) {
    case GL_ONE: return blend_dst_factor_one;
    case GL_SRC_COLOR: return blend_dst_factor_src_color;
    case GL_ONE_MINUS_SRC_COLOR: return blend_dst_factor_one_minus_src_color;
    case GL_SRC_ALPHA: return blend_dst_factor_src_alpha;
    case GL_ONE_MINUS_SRC_ALPHA: return blend_dst_factor_one_minus_src_alpha;
    case GL_DST_ALPHA: return blend_dst_factor_dst_alpha;
    case GL_ONE_MINUS_DST_ALPHA: return blend_dst_factor_one_minus_dst_alpha;
    default: return blend_dst_factor_zero;
  }
}

// No sum is clamped here: the store clamps every channel as it packs it.
Color blend_two_factor(const ColorSurface& surface, const Color& s, const Color& d) {
  const BlendProcs& procs = surface.gc->sw.blend;
  return procs.source_term(surface, s, d) + procs.destination_term(surface, s, d);
}

// With both terms known at compile time and flattened into the body, a pair avoids the two calls
// through pointers that blend_two_factor makes for each pixel.
template <BlendTermFn Source, BlendTermFn Destination>
[[gnu::flatten]] Color fused(const ColorSurface& surface, const Color& s, const Color& d) {
  return Source(surface, s, d) + Destination(surface, s, d);
}

// With a destination factor of zero the source term is already the whole sum.
constexpr BlendTermFn blend_src_alpha_zero = blend_factor_src_alpha;
constexpr BlendTermFn blend_src_alpha_one = fused<blend_factor_src_alpha, blend_dst_factor_one>;
// With a source alpha of 51 out of 255, a red of 200 over 100 gives 200 * 0.2 + 100 * 0.8 = 120.
constexpr BlendTermFn blend_src_alpha_one_minus = fused<blend_factor_src_alpha, blend_dst_factor_one_minus_src_alpha>;
constexpr BlendTermFn blend_one_minus_src_alpha_src =
    fused<blend_factor_one_minus_src_alpha, blend_dst_factor_src_alpha>;

// Pairs without a fused version still get the same kind of sum from blend_two_factor, so a new
// fused pair changes the speed and needs only a line here.
BlendTermFn combine_for(GLenum s, GLenum d) {
  if (s == GL_SRC_ALPHA && d == GL_ZERO) return blend_src_alpha_zero;
  if (s == GL_SRC_ALPHA && d == GL_ONE) return blend_src_alpha_one;
  if (s == GL_SRC_ALPHA && d == GL_ONE_MINUS_SRC_ALPHA) return blend_src_alpha_one_minus;
  if (s == GL_ONE_MINUS_SRC_ALPHA && d == GL_SRC_ALPHA) return blend_one_minus_src_alpha_src;
  return blend_two_factor;
}

// The coordinates go straight to fetch, so they must lie inside the surface's accessible
// rectangle.
Color blend_with_dst(const ColorSurface& surface, int x, int y, const Color& s) {
  return surface.gc->sw.blend.combine(surface, s, surface.fetch(&surface, x, y));
}

// Passes a zero colour for the destination, which is right only for pairs that reads_destination
// turns down: their terms do not depend on it.
Color blend_no_dst(const ColorSurface& surface, int, int, const Color& s) {
  return surface.gc->sw.blend.combine(surface, s, {});
}

// A destination factor other than zero needs the stored pixel, and so does a source factor outside
// the four listed. GL_SRC_ALPHA with GL_ZERO can skip the fetch; GL_DST_COLOR with GL_ZERO cannot.
// A new source factor counts as reading until it is listed, which costs a fetch but keeps the
// result right.
bool reads_destination(GLenum s, GLenum d) {
  return d != GL_ZERO || (s != GL_ZERO && s != GL_ONE && s != GL_SRC_ALPHA && s != GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

// Must run again after either blend factor changes, since drawing uses only the stored pointers.
// All are set together, because blend_no_dst is valid only with a matching combine.
void pick_blend_procs(GLContext* gc) {
  const GLenum s = gc->color_buffer.blend_src, d = gc->color_buffer.blend_dst;
  gc->sw.blend = {reads_destination(s, d) ? blend_with_dst : blend_no_dst, combine_for(s, d), source_term_for(s),
                  destination_term_for(d)};
}

}  // namespace zephrel
