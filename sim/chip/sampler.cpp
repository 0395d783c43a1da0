// Texel formats, wrapping, filters and the level of detail.
#include "chip/sampler.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "chip/surface.h"

namespace zsim::chip {
namespace {

// A coordinate runs from 0 to 1 in 24 bits; weights between texels and between levels have 8.
constexpr uint32_t coordinate_bits = 24;
constexpr uint32_t weight_bits = 8;
constexpr uint32_t whole = 1 << weight_bits;

// Runs while the constructor is still initialising chain_, so an unknown format fails before any
// layout is worked out from it. A block spends 64 bits on 16 texels, hence 4.
uint32_t texel_bits(TextureFormat format) {
  switch (format.texels) {
    case TexelFormat::blocks: return 4;
    case TexelFormat::palette_1555:
    case TexelFormat::palette_4444: return 8;
    case TexelFormat::argb_1555:
    case TexelFormat::argb_4444: return 16;
    case TexelFormat::argb_8888: return 32;
  }
  fail("unknown texel format", format.word);
}

// A field of four to six bits, with its top bits repeated to make eight.
constexpr uint32_t widen(uint32_t word, int first, int last) {
  const int width = last - first + 1;
  const uint32_t top = bits(word, first, last) << (8 - width);
  // Repeating the top bits makes the largest field reach 255: five bits of 31 give 248 | 7 = 255,
  // and 16 gives 128 | 4 = 132.
  return top | top >> width;
}

constexpr uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

uint32_t from_1555(uint32_t t) { return argb(255 * bit(t, 15), widen(t, 10, 14), widen(t, 5, 9), widen(t, 0, 4)); }
uint32_t from_4444(uint32_t t) { return argb(widen(t, 12, 15), widen(t, 8, 11), widen(t, 4, 7), widen(t, 0, 3)); }

// A block is two 565 colours, then a byte for each row with two bits per texel, the leftmost
// lowest. The order of the raw colour words picks the mode: c0 above c1 gives two blends in
// thirds, otherwise index 2 is the average and index 3 is transparent black. In thirds, 255 and 0
// give 170 for index 2 and 85 for index 3.
uint32_t from_block(const uint8_t* block, uint32_t x, uint32_t y) {
  const uint32_t c0 = load(block, 2), c1 = load(block + 2, 2);
  const uint32_t index = block[4 + y] >> 2 * x & 3;
  if (c0 <= c1 && index == 3) return 0;

  const auto channel = [&](int first, int last) {
    const uint32_t a = widen(c0, first, last), b = widen(c1, first, last);
    if (index < 2) return index == 0 ? a : b;
    if (c0 <= c1) return (a + b) / 2;
    return (a + b + (index == 2 ? a : b) + 1) / 3;
  };
  return argb(255, channel(11, 15), channel(5, 10), channel(0, 4));
}

Colour between(const Colour& a, const Colour& b, uint32_t weight) {
  Colour result;
  for (int c = 0; c < 4; ++c) result[c] = (a[c] * (whole - weight) + b[c] * weight) / whole;
  return result;
}

}  // namespace

PaletteTable latch_palette(ChipBus& bus, const Registers& registers) {
  PaletteTable::value_type entries;
  const std::span<uint8_t> memory = bus.memory_at(registers[palette_address]);
  // Too little memory empties the table instead of failing; the failure comes later, if a Sampler
  // with a palette format is made.
  if (memory.size() < sizeof entries) return std::nullopt;
  std::memcpy(entries.data(), memory.data(), sizeof entries);
  return entries;
}

// Keeps a reference to the palette and a bare pointer to the texels, so both must outlive the
// sampler, and the palette must stay latched.
Sampler::Sampler(ChipBus& bus, const Registers& registers, const PaletteTable& palette)
    : format_{registers[texture_format]},
      control_{registers[texture_control]},
      chain_(texel_bits(format_), format_.log2_width, format_.log2_height),
      palette_(palette) {
  constexpr Filter mipmap_filters[] = {Filter::nearest_of_level, Filter::linear_of_level, Filter::trilinear};
  // mipmapped() is true for whatever is not nearest or linear, so values without a name end up
  // here too.
  if (mipmapped() && !std::ranges::count(mipmap_filters, control_.filter)) fail("unknown filter", control_.word);
  if (texel_bits(format_) == 8 && !palette) fail("no palette has been latched", registers[palette_address]);

  const std::span<uint8_t> memory = bus.memory_at(registers[texture_address]);
  // Without mipmaps only level 0 has to fit. The check below covers the other levels only as long
  // as none of them ends beyond this one.
  const Level& last = chain_.levels[mipmapped() ? chain_.last : 0];
  if (last.start + last.layout.size() > memory.size())
    fail("texture outside its allocation", registers[texture_address]);
  memory_ = memory.data();
}

uint32_t Sampler::level_of_detail(const Footprint& footprint) const {
  const auto squared_step = [this](double ds, double dt) {
    const double across = ds * (1 << format_.log2_width), down = dt * (1 << format_.log2_height);
    return across * across + down * down;
  };
  // The longer of the two steps decides. The cap keeps the float finite, and the order of the
  // arguments turns a NaN into the cap.
  const float square = std::min(
      1e30, std::max(squared_step(footprint.ds_dx, footprint.dt_dx), squared_step(footprint.ds_dy, footprint.dt_dy)));

  // A float's bits are its log2, exact at powers of two and straight in between. Halving that undoes the square.
  constexpr int mantissa_bits = 23;
  const int log2_square = std::bit_cast<int32_t>(square) - std::bit_cast<int32_t>(1.0f);
  // The shift leaves 256ths of a level. A step of 4 texels has a square of 16, a log2 of 4, and
  // gives 512, level 2. A square of 0 comes out far below zero and is clamped to level 0.
  const int level = log2_square >> (mantissa_bits + 1 - weight_bits);
  return std::clamp<int>(level + control_.bias_sixteenths * int{whole / 16}, 0, chain_.last * whole);
}

Colour Sampler::sample(double s, double t, uint32_t level_of_detail) const {
  const uint32_t u = fixed_coordinate(s), v = fixed_coordinate(t);
  if (control_.filter == Filter::trilinear) {
    const Level* finer = &chain_.levels[level_of_detail / whole];
    const uint32_t weight = level_of_detail % whole;
    // A weight of 0 must not touch finer[1], as the last level has none after it. A level of
    // detail of 600 blends levels 2 and 3 with a weight of 88.
    return weight ? between(linear(finer[0], u, v), linear(finer[1], u, v), weight) : linear(*finer, u, v);
  }
  // Rounds to the nearest level, with a half going to the finer one: 128 gives level 0, 129 gives
  // level 1.
  const Level& level = chain_.levels[(level_of_detail + whole / 2 - 1) / whole];
  const bool smooth = control_.filter == Filter::linear || control_.filter == Filter::linear_of_level;
  return smooth ? linear(level, u, v) : nearest(level, u, v);
}

uint32_t Sampler::fixed_coordinate(double coordinate) const {
  constexpr long long one = 1 << coordinate_bits;
  constexpr double limit = 1e9;
  // The limit keeps the product, about 1.7e16, within 64 bits, and a NaN becomes the limit.
  const long long fixed = std::llrint(std::max(-limit, std::min(limit, coordinate)) * one);
  // The mask keeps the fraction of negative coordinates too: -0.25 becomes 0.75. Clamping lets 1.0
  // itself through, one texel past the end, which wrap() brings back.
  return control_.clamp ? std::clamp(fixed, 0LL, one) : fixed & (one - 1);
}

uint32_t Sampler::wrap(int texel, uint32_t log2_size) const {
  const int last = (1 << log2_size) - 1;
  // linear() asks for texels from -1 up to the size. When repeating, -1 & last is the last texel;
  // when clamping, it is texel 0.
  return control_.clamp ? std::clamp(texel, 0, last) : texel & last;
}

uint32_t Sampler::fetch(const Level& level, int column, int row) const {
  const uint32_t x = wrap(column, level.layout.log2_width()), y = wrap(row, level.layout.log2_height());
  const uint8_t* texel = memory_ + level.start + level.layout.offset(x, y);
  switch (format_.texels) {
    case TexelFormat::blocks: return from_block(texel, x % 4, y % 4);
    // The constructor has made sure of a palette for these formats, and a byte cannot index past
    // its 256 entries.
    case TexelFormat::palette_1555: return from_1555((*palette_)[*texel]);
    case TexelFormat::palette_4444: return from_4444((*palette_)[*texel]);
    case TexelFormat::argb_1555: return from_1555(load(texel, 2));
    case TexelFormat::argb_4444: return from_4444(load(texel, 2));
    default: return load(texel, 4);
  }
}

Colour Sampler::nearest(const Level& level, uint32_t s, uint32_t t) const {
  return from_argb(fetch(level, s >> (coordinate_bits - level.layout.log2_width()),
                         t >> (coordinate_bits - level.layout.log2_height())));
}

Colour Sampler::linear(const Level& level, uint32_t s, uint32_t t) const {
  // In 256ths of a texel, to the nearest, from the centre of texel 0.
  const auto position = [](uint32_t coordinate, uint32_t log2_size) {
    const uint32_t shift = coordinate_bits - weight_bits - log2_size;
    return int((coordinate + (1 << shift) / 2) >> shift) - int{whole / 2};
  };
  const int u = position(s, level.layout.log2_width()), v = position(t, level.layout.log2_height());
  // The shift rounds down for negatives as well, in step with the masks below. At coordinate 0 the
  // position is -128: texel -1, with a weight of 128 towards texel 0.
  const int x = u >> weight_bits, y = v >> weight_bits;
  const auto along_row = [&](int row) {
    return between(from_argb(fetch(level, x, row)), from_argb(fetch(level, x + 1, row)), u & (whole - 1));
  };
  return between(along_row(y), along_row(y + 1), v & (whole - 1));
}

}  // namespace zsim::chip
