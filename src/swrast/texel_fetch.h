// Fetching from levels that are kept as plain rows of bytes.
#pragma once

#include "texture/level.h"

namespace zephrel {

// Finds a texel in a level's plain bytes from its row and column and turns it into a Texel. The
// Texels class gives the bytes per texel and the decoding, while the fetch function gives the
// addressing, which differs for levels that store a border. The instances share one signature, so
// the samplers can call whichever a level holds.
template <SourceBytes From>
struct ByteTexels {
  static constexpr int size = From.size;
  static Texel read(const uint8_t* texel, const FetchState&) { return gather_texel<From>(texel); }
};

struct IndexTexels {
  static constexpr int size = 1;
  static Texel read(const uint8_t* texel, const FetchState& state) { return decode_index(texel, 0, state); }
};

template <class Texels>
Texel texel_fetch(const TextureLevel& level, const FetchState& state, int row, int column) {
  // A clamped linear sampler may ask for index -1 or one past the end, where nothing is stored.
  if (is_outside(level, row, column)) return state.border;
  // The shift needs a width that is a power of two: with log2_width 3, row 2, column 5 is texel
  // 21.
  return Texels::read(level.software_data + ((row << level.log2_width) + column) * Texels::size, state);
}

// The samplers never reach beyond the border.
template <class Texels>
Texel texel_fetch_border(const TextureLevel& level, const FetchState& state, int row, int column) {
  // A stored row has a border texel at either end. With width 4 it takes 6 texels, so row -1,
  // column -1 is texel 0 and row 0, column 0 is texel 7.
  return Texels::read(level.software_data + ((row + 1) * (level.width + 2) + column + 1) * Texels::size, state);
}

constexpr TexelFetchFn texel_fetch_l8 = texel_fetch<ByteTexels<from_luminance>>;
constexpr TexelFetchFn texel_fetch_la8 = texel_fetch<ByteTexels<from_luminance_alpha>>;
constexpr TexelFetchFn texel_fetch_rgb8 = texel_fetch<ByteTexels<from_rgb>>;
constexpr TexelFetchFn texel_fetch_rgba8 = texel_fetch<ByteTexels<from_rgba>>;
constexpr TexelFetchFn texel_fetch_a8 = texel_fetch<ByteTexels<from_alpha>>;
constexpr TexelFetchFn texel_fetch_i8 = texel_fetch<ByteTexels<from_intensity>>;
constexpr TexelFetchFn texel_fetch_ci8 = texel_fetch<IndexTexels>;

constexpr TexelFetchFn texel_fetch_l8_border = texel_fetch_border<ByteTexels<from_luminance>>;
constexpr TexelFetchFn texel_fetch_la8_border = texel_fetch_border<ByteTexels<from_luminance_alpha>>;
constexpr TexelFetchFn texel_fetch_rgb8_border = texel_fetch_border<ByteTexels<from_rgb>>;
constexpr TexelFetchFn texel_fetch_rgba8_border = texel_fetch_border<ByteTexels<from_rgba>>;
constexpr TexelFetchFn texel_fetch_a8_border = texel_fetch_border<ByteTexels<from_alpha>>;
constexpr TexelFetchFn texel_fetch_i8_border = texel_fetch_border<ByteTexels<from_intensity>>;
constexpr TexelFetchFn texel_fetch_ci8_border = texel_fetch_border<IndexTexels>;

}  // namespace zephrel
