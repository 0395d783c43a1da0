// Compressed images: blocks of 4 x 4 texels, their encoder and their decoders.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "texture/texel.h"

namespace zephrel {

constexpr int block_side = 4;
constexpr int block_texels = block_side * block_side;

struct CompressedColorBlock {
  uint16_t color0, color1;  // RGB 565
  uint32_t indices;         // two bits a texel, row by row

  // Otherwise there are three, and index 3 is transparent black.
  constexpr bool has_four_colors() const { return color0 > color1; }
  constexpr uint32_t index(uint32_t texel) const { return indices >> 2 * texel & 3; }
};
static_assert(sizeof(CompressedColorBlock) == 8);

struct ExplicitAlphaBlock {
  uint16_t rows[block_side];  // four bits a texel
};
static_assert(sizeof(ExplicitAlphaBlock) == 8);

struct InterpolatedAlphaBlock {
  uint8_t alpha0, alpha1;
  uint8_t indices[6];  // three bits a texel
};
static_assert(sizeof(InterpolatedAlphaBlock) == 8);

// The kinds with alpha put their alpha block before the colour block, which then always has four colours.
enum class BlockKind : uint8_t { none, color, explicit_alpha, interpolated_alpha };

constexpr uint32_t block_bytes(BlockKind kind) {
  return kind == BlockKind::none ? 0 : kind == BlockKind::color ? 8 : 16;
}
constexpr uint32_t blocks_across(uint32_t texels) { return texels / block_side + (texels % block_side != 0); }

// Wide enough for any sizes that a caller may pass.
constexpr uint64_t block_image_bytes(BlockKind kind, uint32_t width, uint32_t height) {
  return uint64_t{blocks_across(width)} * blocks_across(height) * block_bytes(kind);
}

constexpr std::array<uint32_t, 3> block_channel_bits{5, 6, 5};
constexpr std::array<uint32_t, 3> block_channel_shifts{11, 5, 0};

constexpr uint32_t block_channel(uint32_t color, int channel) {
  return color >> block_channel_shifts[channel] & ((1u << block_channel_bits[channel]) - 1);
}

// One channel of a block's colours, by index, as the chip works them out from the two widened endpoints.
constexpr std::array<int, 4> chip_block_ramp(int first, int second, bool four_colors) {
  if (four_colors) return {first, second, (2 * first + second + 1) / 3, (first + 2 * second + 1) / 3};
  return {first, second, (first + second) / 2, 0};
}

// The eight values of an interpolated alpha block, by index.
std::array<uint8_t, 8> block_alpha_ramp(int alpha0, int alpha1);

// The colours that software texturing and read-back see; they lie up to 7 below the chip's.
std::array<Texel, 4> block_decode_palette(const CompressedColorBlock& block);
Texel tex_decode_block_texel(const uint8_t* block, uint32_t index, const FetchState& state);

// Decodes blocks that the chip cannot sample into width x height texels.
void decompress_texture_image(BlockKind kind, const uint8_t* blocks, int width, int height, Texel* texels);

// Pixels of unsigned bytes, as the encoder reads them.
struct EncoderImage {
  const uint8_t* pixels;
  size_t row_stride;
  int width, height;
  int pixel_bytes;  // 3 or 4
  bool blue_first;
};

// Writes block_image_bytes(kind, width, height) bytes, row of blocks by row of blocks.
void compress_texture_image(const EncoderImage& image, BlockKind kind, uint8_t* blocks);

}  // namespace zephrel
