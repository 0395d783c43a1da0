// Cuts an image into blocks and encodes their alpha; the colours are the business of block_fit.cpp.
#include <algorithm>

#include "base/processor.h"
#include "base/unaligned.h"
#include "texture/block_fit.h"

namespace zephrel {
namespace {

// Samples are packed without gaps, so entry i of the alphas belongs to the texel at
// samples.places[i], not to texel i.
struct SourceBlock {
  BlockSamples samples;
  uint8_t alphas[block_texels];  // of each sample
};

// An image of at most 2 x 2 is repeated over its one block; any other leaves out what lies beyond its edges.
SourceBlock read_block(const EncoderImage& image, int left, int top) {
  const bool repeat = image.width <= 2 && image.height <= 2;
  SourceBlock block{};
  for (int place = 0; place < block_texels; ++place) {
    int x = left + place % block_side, y = top + place / block_side;
    if (repeat) {
      x %= image.width;
      y %= image.height;
    }
    // The block's own corner lies inside the image, as the loops of compress_texture_image ensure,
    // so at least one sample remains. The search for the extreme alphas and the mean in the colour
    // fit both need one.
    if (x >= image.width || y >= image.height) continue;
    const uint8_t* pixel = image.pixels + y * image.row_stride + x * image.pixel_bytes;
    const int i = block.samples.count++;
    block.samples.colors[i] = {pixel[image.blue_first ? 2 : 0], pixel[1], pixel[image.blue_first ? 0 : 2]};
    block.samples.places[i] = uint8_t(place);
    block.alphas[i] = image.pixel_bytes == 4 ? pixel[3] : 0xFF;
  }
  return block;
}

ExplicitAlphaBlock encode_explicit_alpha(const SourceBlock& source) {
  ExplicitAlphaBlock block{};
  for (int i = 0; i < source.samples.count; ++i) {
    const int place = source.samples.places[i];
    // 17 is 255 / 15, and adding 8 rounds to the nearest of the 16 levels: 100 becomes 108 / 17 =
    // 6, which stands for 102. 255 gives 15, so the result never spills into the next texel's
    // bits.
    block.rows[place / block_side] |= uint16_t((source.alphas[i] + 8) / 17 << 4 * (place % block_side));
  }
  return block;
}

InterpolatedAlphaBlock encode_interpolated_alpha(const SourceBlock& source) {
  const auto [lowest, highest] = std::minmax_element(source.alphas, source.alphas + source.samples.count);
  // Putting the highest first selects the ramp with six values in between. If all alphas are equal
  // the other ramp results, but entry 0 is then exact.
  InterpolatedAlphaBlock block{*highest, *lowest, {}};
  const auto ramp = block_alpha_ramp(block.alpha0, block.alpha1);
  uint64_t indices = 0;
  for (int i = 0; i < source.samples.count; ++i) {
    const auto distance = [alpha = source.alphas[i]](int value) { return std::max(value - alpha, alpha - value); };
    // Of equally near entries the lowest index wins. Between 200 and 60, entries 2 and 3 are 180
    // and 160, so an alpha of 175 takes index 2. Places without a sample keep index 0.
    const uint64_t nearest = std::ranges::min_element(ramp, {}, distance) - ramp.begin();
    indices |= nearest << 3 * source.samples.places[i];
  }
  __builtin_memcpy(block.indices, &indices, sizeof block.indices);
  return block;
}

template <class Block>
uint8_t* append(uint8_t* out, const Block& block) {
  store_unaligned(out, 0, block);
  return out + sizeof block;
}

}  // namespace

void compress_texture_image(const EncoderImage& image, BlockKind kind, uint8_t* blocks) {
  const SinglePrecisionScope precision;
  for (int top = 0; top < image.height; top += block_side) {
    for (int left = 0; left < image.width; left += block_side) {
      const SourceBlock source = read_block(image, left, top);
      // The alpha block has to go out before the colours, since decode_block takes the colours
      // from the end.
      if (kind == BlockKind::explicit_alpha) blocks = append(blocks, encode_explicit_alpha(source));
      if (kind == BlockKind::interpolated_alpha) blocks = append(blocks, encode_interpolated_alpha(source));
      // Three colours are allowed only in blocks without alpha; elsewhere decode_block would read
      // the indices against four.
      blocks = append(blocks, block_fit_colours(source.samples, kind == BlockKind::color));
    }
  }
}

}  // namespace zephrel
