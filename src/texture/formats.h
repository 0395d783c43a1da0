// The internal formats: which chip encoding each gets, and in what form its texels must arrive.
#pragma once

#include <array>

#include "base/vec.h"
#include "gl/api/types.h"
#include "icd/options.h"
#include "texture/block.h"
#include "texture/texel_codecs.h"
#include "texture/tiled_layout.h"

namespace zephrel {

struct TextureLevel;

// GL_QV_packtex. The first five are also client formats, which stand for blocks.
inline constexpr GLenum packtex_rgb = 0x83A0, packtex_color_blocks = 0x83A1, packtex_rgba = 0x83A2,
                        packtex_luminance = 0x83A3, packtex_luminance_alpha = 0x83A4, packtex_rgba_alias = 0x83A5,
                        packtex_alpha_blocks = 0x83A6, packtex_luminance_alias = 0x83A7,
                        packtex_luminance_alpha_alias = 0x83A8;

constexpr bool is_between(GLenum value, GLenum first, GLenum last) { return value >= first && value <= last; }

constexpr bool is_dxt_format(GLenum format) {
  return is_between(format, GL_COMPRESSED_RGB_QVTC_DXT1_EXT, GL_COMPRESSED_RGBA_QVTC_DXT5_EXT);
}

// The driver does not tell the two DXT1 formats apart.
constexpr GLenum fold_dxt1(GLenum format) {
  return format == GL_COMPRESSED_RGBA_QVTC_DXT1_EXT ? GL_COMPRESSED_RGB_QVTC_DXT1_EXT : format;
}

// The blocks in which images of a client or stored format travel to and from the application.
BlockKind block_kind_of(GLenum format);

// A rectangle of a level with the texels for it. For blocks, a row is a row of blocks.
struct TexelRegion {
  Rect rect;
  const uint8_t* data;
  size_t row_stride;
};

using StoreRegionFn = void (*)(const TextureLevel& level, TexelConverterFn convert, const TexelRegion& region);
// Rows and columns count from the first texel inside the border.
using TexelFetchFn = Texel (*)(const TextureLevel& level, const FetchState& state, int row, int column);

// One way from bytes in memory to one of the chip's encodings, and back.
struct TextureFormatRow {
  uint32_t bits;
  ChipTexelFormat chip_code;  // of indices, the palette decides
  TexelConverterFn convert;
  TexelDecodeFn decode;
  StoreRegionFn store_region;
  TileOffsetFn tile_offset;
  TexelFetchFn fetch;
};

// Red, green, blue, alpha, luminance and intensity, in bits.
using ComponentSizes = std::array<uint8_t, 6>;

// A format of unsigned bytes that the pixel paths can deliver.
struct TextureFormatRecord {
  ComponentSizes sizes;  // the bits that each component keeps; 0 for one that the format lacks
  uint32_t bytes;        // of a texel
  GLenum storage_format;
  TexelFetchFn fetch, fetch_bordered;  // from rows in that format
};

struct FormatChoice {
  GLenum base_format;                  // 0 when there is no such internal format
  const TextureFormatRecord* record;   // answers the queries
  const TextureFormatRecord* storage;  // what `row` reads, and what a bordered level keeps
  const TextureFormatRow* row;         // null for a bordered level
  const TextureFormatRow* rgb_row;     // the same encoding from three bytes; null when there is none

  bool has_blocks() const { return row && row->chip_code == ChipTexelFormat::blocks; }
  friend bool operator==(const FormatChoice&, const FormatChoice&) = default;
};

FormatChoice choose_texture_format(DriverFlags flags, GLenum internal_format, int border);

// The format that a level of a generic compressed format is kept in, as its queries name it: the block format chosen,
// or the base format of what is kept as texels. Any other format is itself.
GLenum stored_internal_format(GLenum internal_format);

// The base format of a sized or unsized format that is neither compressed nor of indices; otherwise 0.
GLenum plain_base_format(GLenum internal_format);

// The record that holds each component of a plain base format in a byte.
const TextureFormatRecord* byte_record_of(GLenum base_format);

}  // namespace zephrel
