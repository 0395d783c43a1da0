// Interpolation, the texture environments and fog.
#include "chip/shader.h"

#include <algorithm>
#include <cmath>

#include "chip/fault.h"

namespace zsim::chip {
namespace {

// A gradient steps with this many more values to each of a channel's.
constexpr int32_t finer = 1 << 12;

// Clamped first, so the largest result, 65280 * 4096, fits in 31 bits. A NaN becomes full.
int32_t stepping_value(double channel) { return std::lrint(std::max(0.0, std::min<double>(full, channel)) * finer); }

}  // namespace

void Shader::Gradient::begin_triangle(const TriangleSetup& setup, uint32_t first, uint32_t second, uint32_t third) {
  const Colour a = from_argb(first), b = from_argb(second), c = from_argb(third);
  // For a constant colour, the start and zero step set here serve every span: begin_span leaves
  // them alone and at() returns the colour exactly.
  constant_ = first == second && first == third;
  for (int i = 0; i < 4; ++i) {
    start_[i] = a[i] * finer;
    step_[i] = 0;
    if (!constant_) planes_[i] = setup.plane(a[i], b[i], c[i]);
  }
}

// Needs at least one pixel. Both ends of the span are clamped and the division truncates towards
// zero, so no step in between leaves 0 to full, and at() can convert to unsigned. A single pixel
// has no steps to divide by.
void Shader::Gradient::begin_span(Span span) {
  if (constant_) return;
  const int steps = span.count - 1;
  for (int i = 0; i < 4; ++i) {
    const double first = planes_[i].at(span.x, span.y);
    start_[i] = stepping_value(first);
    step_[i] = steps ? (stepping_value(first + planes_[i].per_x * steps) - start_[i]) / steps : 0;
  }
}

Colour Shader::Gradient::at(int step) const {
  Colour colour;
  for (int i = 0; i < 4; ++i) colour[i] = uint32_t(start_[i] + step_[i] * step + finer / 2) / finer;
  return colour;
}

Shader::Shader(ChipBus& bus, const Registers& registers, const PaletteTable& palette)
    : registers_(registers), draw_{registers[draw_control]}, fog_{registers[fog_control]} {
  if (!TextureControl{registers[texture_control]}.enabled) return;
  // Stops 4, 5 and 7, for which apply_texture() has no case. With texturing off, the field is not
  // looked at.
  if (draw_.environment > Environment::modulate && draw_.environment != Environment::replace) {
    fail("unknown texture environment", draw_.word);
  }
  sampler_.emplace(bus, registers, palette);
}

void Shader::begin_triangle(const Triangle& triangle, const TriangleSetup& setup) {
  const auto& [a, b, c] = triangle;
  // Flat shading passes the third vertex's colour three times, which makes the gradient constant.
  colour_.begin_triangle(setup, (draw_.smooth ? a : c).colour, (draw_.smooth ? b : c).colour, c.colour);

  // The fog factor varies across a flat triangle too.
  const auto specular = [this, last = c.specular](const Vertex& vertex) {
    // The top byte of a vertex's specular colour is its fog factor, so it is split off here and
    // put back only for fog per vertex. With neither in use the gradient is a constant zero and
    // adds nothing.
    constexpr uint32_t fog_byte = 0xFF000000;
    const uint32_t colour = draw_.specular ? (draw_.smooth ? vertex.specular : last) & ~fog_byte : 0;
    return colour | (fog_.enabled && fog_.per_vertex ? vertex.specular & fog_byte : 0);
  };
  specular_.begin_triangle(setup, specular(a), specular(b), specular(c));

  if (!sampler_) return;
  // s and t are not linear on the screen, but their products with rhw are. Those get the planes,
  // and texel() divides by the interpolated rhw again.
  const double wa = a.rhw, wb = b.rhw, wc = c.rhw;
  rhw_ = setup.plane(wa, wb, wc);
  s_over_w_ = setup.plane(a.s * wa, b.s * wb, c.s * wc);
  t_over_w_ = setup.plane(a.t * wa, b.t * wb, c.t * wc);
}

void Shader::begin_span(Span span) {
  // texel() works out its position from this span, so begin_span must come before shade().
  span_ = span;
  colour_.begin_span(span);
  specular_.begin_span(span);
}

Colour Shader::shade(int step, double depth) const {
  Colour colour = colour_.at(step);
  if (sampler_) apply_texture(colour, texel(step));
  if (!draw_.specular && !fog_.enabled) return colour;

  const Colour specular = specular_.at(step);
  const Colour fog = from_argb(fog_.colour);
  // Full means no fog, and 0 leaves the fog colour alone.
  const uint32_t clearness = !fog_.enabled ? full : fog_.per_vertex ? specular[alpha] : table_fog(depth);
  // The sum is capped before mix(), whose 32-bit products only fit for values up to full. Alpha is
  // left as the texture stage made it.
  for (Channel c : {blue, green, red}) colour[c] = mix(fog[c], std::min(colour[c] + specular[c], full), clearness);
  return colour;
}

Colour Shader::texel(int step) const {
  const double x = span_.x + step, y = span_.y;
  const double w = 1 / rhw_.at(x, y);
  const double s = s_over_w_.at(x, y) * w, t = t_over_w_.at(x, y) * w;
  if (!sampler_->mipmapped()) return sampler_->sample(s, t, 0);

  // The quotient rule: with s = S / W, the slope of s is (S' - s * W') / W, so perspective counts
  // at each pixel.
  const Footprint footprint{(s_over_w_.per_x - s * rhw_.per_x) * w, (t_over_w_.per_x - t * rhw_.per_x) * w,
                            (s_over_w_.per_y - s * rhw_.per_y) * w, (t_over_w_.per_y - t * rhw_.per_y) * w};
  return sampler_->sample(s, t, sampler_->level_of_detail(footprint));
}

void Shader::apply_texture(Colour& colour, const Colour& texel) const {
  switch (draw_.environment) {
    case Environment::replace_colour: colour = {texel[blue], texel[green], texel[red], colour[alpha]}; break;
    case Environment::replace_alpha: colour[alpha] = texel[alpha]; break;
    case Environment::replace: colour = texel; break;
    case Environment::decal:
      for (Channel c : {blue, green, red}) colour[c] = mix(colour[c], texel[c], texel[alpha]);
      break;
    case Environment::modulate:
      for (int c = 0; c < 4; ++c) colour[c] = multiply(colour[c], texel[c]);
      break;
  }
}

// The 64 entries cover the last 2^-k of the depth range. Nearer than the first or beyond the last, that one holds.
uint32_t Shader::table_fog(double depth) const {
  constexpr int entries = 64, unit = channel_unit;
  const int from_far = std::lrint((1 - depth) * (entries * unit << fog_.range_exponent));
  // Position is in 256ths of an entry. With an exponent of 1, a depth of 0.9 is 3277 from the far
  // end, so 16384 - 3277 = 13107: entry 51 with a weight of 51.
  const int position = std::clamp(entries * unit - from_far, 0, (entries - 1) * unit);
  const auto entry = [this](int i) { return registers_[fog_table + i / 4] >> i % 4 * 8 & 0xFF; };
  const int index = position / unit, weight = position % unit;
  // At the last entry the weight is 0, and the test keeps entry 64 from being read, which would be
  // the fog_control register. A byte times 256 is already on the scale of a channel, up to full.
  return entry(index) * (unit - weight) + (weight ? entry(index + 1) * weight : 0);
}

}  // namespace zsim::chip
