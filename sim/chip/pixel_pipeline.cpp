// The tests, blending and the pixel formats of colour and depth buffers.
#include "chip/pixel_pipeline.h"

#include <algorithm>
#include <bit>

namespace zsim::chip {
namespace {

// Takes spans of covered pixels through the tests, shading and blending into the buffers. The
// constructor decodes the registers once and opens just the buffers that the settings need. Then
// begin_triangle must come before fill, which relies on the depth plane and the gradients set up
// there. A pixel that fails the depth or alpha test is dropped before either buffer is written.
constexpr uint32_t dither_matrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The top byte of a 32-bit depth word is not the depth unit's.
constexpr uint32_t depth_mask = 0x00FFFFFF;

// A function's three bits say whether less, equal and greater pass.
bool passes(Compare function, uint32_t value, uint32_t reference) {
  // The shift is 0 for less, 1 for equal and 2 for greater. So less_equal, binary 011, passes an
  // equal value and stops a greater one.
  return uint32_t(function) >> ((value >= reference) + (value > reference)) & 1;
}

uint32_t depth_word(double depth, uint32_t bytes) {
  // The bits of a non-negative float sort as its value does, so the words compare as integers. A
  // depth of 0.5 is 0x3F000000 and gives 0x3F0000; even 1.0 gives 0x3F8000, clear of the top byte.
  return bytes == 2 ? int32_t(depth * 0xFFFF) : std::bit_cast<uint32_t>(float(depth)) >> 8;
}

uint32_t weight(BlendFactor factor, uint32_t other, uint32_t source_alpha) {
  switch (factor) {
    case BlendFactor::zero: return 0;
    case BlendFactor::one: return full;
    case BlendFactor::other: return other;
    case BlendFactor::one_minus_other: return full - other;
    case BlendFactor::alpha: return source_alpha;
    default: return full - source_alpha;
  }
}

Colour from_565(uint32_t pixel) {
  return {bits(pixel, 0, 4) * full / 31, bits(pixel, 5, 10) * full / 63, bits(pixel, 11, 15) * full / 31, full};
}

// To 0 to `maximum`, truncating after an offset in 32nds.
uint32_t narrow(uint32_t channel, uint32_t maximum, uint32_t offset) {
  // An offset below 32 adds less than one step, so full still gives `maximum`. With a channel of
  // 33000 and a maximum of 31 the quotient is 15.67: offset 1 gives 15, offset 31 gives 16.
  return (channel * maximum + offset * (full / 32)) / full;
}

}  // namespace

PixelPipeline::PixelPipeline(ChipBus& bus, const Registers& registers, const PaletteTable& palette)
    : draw_{registers[draw_control]}, z_{registers[z_control]}, shader_(bus, registers, palette) {
  // The three-bit fields can also hold 6 and 7, which weight() would take for one_minus_alpha.
  if (std::max(draw_.source_factor, draw_.destination_factor) > BlendFactor::one_minus_alpha) {
    fail("unknown blend factor", draw_.word);
  }
  if (z_.colour_writes) colour_buffer_.emplace(bus, BufferPlace::of_colour(registers[colour_buffer]));
  if (z_.depth_writes || z_.function != Compare::always) {
    depth_buffer_.emplace(bus, BufferPlace::of_depth(registers[depth_buffer]));
  }
  needs_depth_ = depth_buffer_ || FogControl{registers[fog_control]}.enabled;
}

void PixelPipeline::begin_triangle(const Triangle& triangle, const TriangleSetup& setup) {
  if (needs_depth_) depth_ = setup.plane(triangle[0].z, triangle[1].z, triangle[2].z);
  shader_.begin_triangle(triangle, setup);
}

void PixelPipeline::fill(Span span) {
  // Both runs are checked for the whole span here, so a span that leaves a buffer fails before any
  // of its pixels is written.
  uint8_t* const colours = colour_buffer_ ? colour_buffer_->run(span.x, span.y, span.count) : nullptr;
  uint8_t* const depths = depth_buffer_ ? depth_buffer_->run(span.x, span.y, span.count) : nullptr;
  const uint32_t depth_bytes = depths ? depth_buffer_->bytes_per_pixel() : 0;
  const double row_depth = depth_.at(0, span.y);
  shader_.begin_span(span);

  for (int i = 0; i < span.count; ++i) {
    const int x = span.x + i;
    // In this order a NaN, too, ends up in range.
    const double depth = needs_depth_ ? std::max(0.0, std::min(1.0, row_depth + depth_.per_x * x)) : 0;
    uint32_t stored = 0, word = 0;
    if (depths) {
      stored = load(depths + i * depth_bytes, depth_bytes);
      word = depth_word(depth, depth_bytes);
      if (!passes(z_.function, word, stored & depth_mask)) continue;
    }

    const Colour colour = shader_.shade(i, depth);
    if (!passes(draw_.alpha_function, (colour[alpha] + channel_unit / 2) / channel_unit, draw_.alpha_reference))
      continue;
    // Waits for the alpha test, so that a dropped pixel leaves the old depth in place.
    if (z_.depth_writes) store(depths + i * depth_bytes, depth_bytes, (stored & ~depth_mask) | word);
    if (colours) write_colour(colour, colours + i * colour_buffer_->bytes_per_pixel(), x, span.y);
  }
}

void PixelPipeline::write_colour(Colour colour, uint8_t* pixel, int x, int y) const {
  constexpr uint32_t half = 16;
  const uint32_t bytes = colour_buffer_->bytes_per_pixel();
  if (draw_.source_factor != BlendFactor::one || draw_.destination_factor != BlendFactor::zero) {
    colour = blend(colour, bytes == 2 ? from_565(load(pixel, 2)) : from_argb(load(pixel, 4)));
  }
  if (bytes == 2) {
    // Matrix entries 0 to 15 become the odd offsets 1 to 31, which average `half`, so dithering
    // does not shift the overall brightness.
    const uint32_t offset = draw_.dither ? 2 * dither_matrix[y & 3][x & 3] + 1 : half;
    store(pixel, 2,
          narrow(colour[red], 31, offset) << 11 | narrow(colour[green], 63, offset) << 5 |
              narrow(colour[blue], 31, offset));
  } else {
    store(
        pixel, 4,
        narrow(colour[red], 255, half) << 16 | narrow(colour[green], 255, half) << 8 | narrow(colour[blue], 255, half));
  }
}

Colour PixelPipeline::blend(const Colour& source, const Colour& destination) const {
  Colour result = source;
  for (Channel c : {blue, green, red}) {
    const uint32_t sum = multiply(source[c], weight(draw_.source_factor, destination[c], source[alpha])) +
                         multiply(destination[c], weight(draw_.destination_factor, source[c], source[alpha]));
    // Two full products add up to twice full, and narrow() would then spill into the neighbouring
    // field.
    result[c] = std::min(sum, full);
  }
  return result;
}

}  // namespace zsim::chip
