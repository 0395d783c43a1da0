// Decoding of compressed blocks.
#include <algorithm>

#include "base/unaligned.h"
#include "texture/block.h"

namespace zephrel {
namespace {

using BlockTexels = std::array<Texel, block_texels>;
using ChannelRamps = std::array<std::array<int, 4>, 3>;

// The ramps run channel first and the palette index first, so this turns one into the other.
// Without four colours, entry 3 is cleared, alpha included, whatever the ramps held there.
std::array<Texel, 4> palette_of(const ChannelRamps& ramps, bool four_colors) {
  std::array<Texel, 4> palette;
  for (int i = 0; i < 4; ++i) palette[i] = {uint8_t(ramps[0][i]), uint8_t(ramps[1][i]), uint8_t(ramps[2][i]), 0xFF};
  if (!four_colors) palette[3] = {};
  return palette;
}

// The caller settles the number of colours, because in a block that follows an alpha block the
// order of the two endpoints must not select the three-colour mode.
BlockTexels decode_colors(const CompressedColorBlock& block, bool four_colors) {
  ChannelRamps ramps;
  for (int c = 0; c < 3; ++c) {
    ramps[c] = chip_block_ramp(widen_field(block_channel(block.color0, c), block_channel_bits[c]),
                               widen_field(block_channel(block.color1, c), block_channel_bits[c]), four_colors);
  }
  const auto palette = palette_of(ramps, four_colors);
  BlockTexels texels;
  for (int i = 0; i < block_texels; ++i) texels[i] = palette[block.index(i)];
  return texels;
}

void decode_alpha(const ExplicitAlphaBlock& block, BlockTexels& texels) {
  for (int i = 0; i < block_texels; ++i) {
    // The first texel of a row sits in the lowest four bits. Texel 6, for example, is read from
    // row 1 after a shift by 8.
    texels[i].alpha = widen_field(block.rows[i / block_side] >> 4 * (i % block_side) & 0xF, 4);
  }
}

void decode_alpha(const InterpolatedAlphaBlock& block, BlockTexels& texels) {
  const auto ramp = block_alpha_ramp(block.alpha0, block.alpha1);
  uint64_t indices = 0;
  // The 16 three-bit indices fill 48 bits and straddle bytes, so they are gathered into one
  // integer. The copy sets its low six bytes on a little-endian processor, and the first texel's
  // index comes out lowest.
  __builtin_memcpy(&indices, block.indices, sizeof block.indices);
  for (Texel& texel : texels) {
    texel.alpha = ramp[indices & 7];
    indices >>= 3;
  }
}

BlockTexels decode_block(BlockKind kind, const uint8_t* bytes) {
  // The colour block is the last eight bytes of either size: offset 0 in a block of 8 bytes, 8 in
  // one of 16.
  const auto colors = load_unaligned<CompressedColorBlock>(bytes + block_bytes(kind) - sizeof(CompressedColorBlock));
  BlockTexels texels = decode_colors(colors, kind != BlockKind::color || colors.has_four_colors());
  if (kind == BlockKind::explicit_alpha) decode_alpha(load_unaligned<ExplicitAlphaBlock>(bytes), texels);
  if (kind == BlockKind::interpolated_alpha) decode_alpha(load_unaligned<InterpolatedAlphaBlock>(bytes), texels);
  return texels;
}

}  // namespace

std::array<uint8_t, 8> block_alpha_ramp(int alpha0, int alpha1) {
  std::array<uint8_t, 8> ramp{uint8_t(alpha0), uint8_t(alpha1), 0, 0, 0, 0, 0, 0xFF};
  // With alpha0 above alpha1 the loop writes entries 2 to 7, replacing the 0xFF set above.
  // Otherwise, equality included, it stops at entry 5, and 6 and 7 stay 0 and 255. Half of steps
  // is added to round to nearest: 200 and 60 give (6 * 200 + 60 + 3) / 7 = 180 for entry 2.
  const int steps = alpha0 > alpha1 ? 7 : 5;
  for (int i = 1; i < steps; ++i) ramp[i + 1] = uint8_t(((steps - i) * alpha0 + i * alpha1 + steps / 2) / steps);
  return ramp;
}

std::array<Texel, 4> block_decode_palette(const CompressedColorBlock& block) {
  ChannelRamps ramps;
  for (int c = 0; c < 3; ++c) {
    // The field is only shifted up, its low bits left zero, so a full five-bit 31 becomes 248 and
    // a full six-bit 63 becomes 252.
    const int first = block_channel(block.color0, c) << (8 - block_channel_bits[c]);
    const int second = block_channel(block.color1, c) << (8 - block_channel_bits[c]);
    const int third = block.has_four_colors() ? (2 * first + second) / 3 : (first + second) / 2;
    ramps[c] = {first, second, third, (first + 2 * second) / 3};
  }
  return palette_of(ramps, block.has_four_colors());
}

Texel tex_decode_block_texel(const uint8_t* bytes, uint32_t index, const FetchState&) {
  // Only the eight bytes of a colour block are read, and the whole palette is worked out again for
  // each texel fetched.
  const auto block = load_unaligned<CompressedColorBlock>(bytes);
  return block_decode_palette(block)[block.index(index)];
}

void decompress_texture_image(BlockKind kind, const uint8_t* blocks, int width, int height, Texel* texels) {
  for (int top = 0; top < height; top += block_side) {
    for (int left = 0; left < width; left += block_side, blocks += block_bytes(kind)) {
      const BlockTexels block = decode_block(kind, blocks);
      for (int y = 0; y < std::min(block_side, height - top); ++y) {
        // A block at the right or bottom edge is cropped but still consumed whole: at width 6, the
        // second block gives two texels to each row.
        std::copy_n(&block[y * block_side], std::min(block_side, width - left), &texels[(top + y) * width + left]);
      }
    }
  }
}

}  // namespace zephrel
