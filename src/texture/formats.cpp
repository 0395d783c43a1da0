// The format tables, and the choice among them.
#include "texture/formats.h"

#include "pixel/image.h"
#include "swrast/texel_fetch.h"
#include "texture/level.h"

namespace zephrel {
namespace {

// One row for each layout of source bytes. From changes just the conversion; the store, tile
// offset and fetch functions depend on the texel size and have to agree with the 32 at the top.
template <SourceBytes From>
constexpr TextureFormatRow row_8888{32,
                                    ChipTexelFormat::argb8888,
                                    convert_texel<From, Argb8888>,
                                    decode_texel<Argb8888>,
                                    tex_store_region_32,
                                    tex_tile_offset_32,
                                    tex_fetch_texel_32};

// Encoding supplies both the chip's format code and the conversions, so the texels written cannot
// disagree with the code that describes them.
template <SourceBytes From, class Encoding>
constexpr TextureFormatRow row_16{16,
                                  Encoding::code,
                                  convert_texel<From, Encoding>,
                                  decode_texel<Encoding>,
                                  tex_store_region_16,
                                  tex_tile_offset_16,
                                  tex_fetch_texel_16};

// Indexes the table below by position, so a new name and its row must go in at the same place in
// both. no_row comes last because it doubles as the table's size and as the mark for a choice
// without a second row.
enum Row {
  l_32,
  l_4444,
  la_32,
  la_4444,
  rgb_32,
  rgb_4444,
  rgb_1555,
  blocks,
  rgba_32,
  rgbx_32,
  rgba_4444,
  rgbx_4444,
  rgba_1555,
  rgbx_1555,
  a_32,
  a_4444,
  i_32,
  i_4444,
  indices,
  no_row
};

// The block row has 4 bits per texel because a block of 8 bytes covers 16 texels. Blocks and
// indices arrive in the form that they keep, so their rows copy where the others convert.
constexpr TextureFormatRow rows[no_row] = {
    row_8888<from_luminance>,
    row_16<from_luminance, Argb4444>,
    row_8888<from_luminance_alpha>,
    row_16<from_luminance_alpha, Argb4444>,
    row_8888<from_rgb>,
    row_16<from_rgb, Argb4444>,
    row_16<from_rgb, Argb1555>,
    {4, ChipTexelFormat::blocks, copy_texel<sizeof(CompressedColorBlock)>, tex_decode_block_texel,
     tex_store_level_blocks, tex_tile_offset_4, tex_fetch_block_texel},
    row_8888<from_rgba>,
    row_8888<from_rgba_opaque>,
    row_16<from_rgba, Argb4444>,
    row_16<from_rgba_opaque, Argb4444>,
    row_16<from_rgba, Argb1555>,
    row_16<from_rgba_opaque, Argb1555>,
    row_8888<from_alpha>,
    row_16<from_alpha, Argb4444>,
    row_8888<from_intensity>,
    row_16<from_intensity, Argb4444>,
    {8, ChipTexelFormat::index_4444, copy_texel<1>, decode_index, tex_store_region_8, tex_tile_offset_8,
     tex_fetch_texel_8},
};

// Indexes records by position, as Row does for rows; record_count must stay last.
enum Record { l8, l4, la8, la4, rgb8, rgb5, rgb4, rgba8, rgba4, rgb5_a1, a8, a4, i8, i4, ci8, record_count };

// The six numbers are the bits of red, green, blue, alpha, luminance and intensity. The smaller
// formats share the texel size and fetch functions of their 8-bit relatives: l4 claims 4 bits but
// is still fetched as l8, one byte per texel. Colour indices claim no bits in any of the six.
constexpr TextureFormatRecord records[record_count] = {
    {{0, 0, 0, 0, 8, 0}, 1, GL_RED, texel_fetch_l8, texel_fetch_l8_border},
    {{0, 0, 0, 0, 4, 0}, 1, GL_RED, texel_fetch_l8, texel_fetch_l8_border},
    {{0, 0, 0, 8, 8, 0}, 2, format_red_alpha, texel_fetch_la8, texel_fetch_la8_border},
    {{0, 0, 0, 4, 4, 0}, 2, format_red_alpha, texel_fetch_la8, texel_fetch_la8_border},
    {{8, 8, 8, 0, 0, 0}, 3, GL_RGB, texel_fetch_rgb8, texel_fetch_rgb8_border},
    {{5, 5, 5, 0, 0, 0}, 3, GL_RGB, texel_fetch_rgb8, texel_fetch_rgb8_border},
    {{4, 4, 4, 0, 0, 0}, 3, GL_RGB, texel_fetch_rgb8, texel_fetch_rgb8_border},
    {{8, 8, 8, 8, 0, 0}, 4, GL_RGBA, texel_fetch_rgba8, texel_fetch_rgba8_border},
    {{4, 4, 4, 4, 0, 0}, 4, GL_RGBA, texel_fetch_rgba8, texel_fetch_rgba8_border},
    {{5, 5, 5, 1, 0, 0}, 4, GL_RGBA, texel_fetch_rgba8, texel_fetch_rgba8_border},
    {{0, 0, 0, 8, 0, 0}, 1, GL_ALPHA, texel_fetch_a8, texel_fetch_a8_border},
    {{0, 0, 0, 4, 0, 0}, 1, GL_ALPHA, texel_fetch_a8, texel_fetch_a8_border},
    {{0, 0, 0, 0, 0, 8}, 1, GL_RED, texel_fetch_i8, texel_fetch_i8_border},
    {{0, 0, 0, 0, 0, 4}, 1, GL_RED, texel_fetch_i8, texel_fetch_i8_border},
    {{0, 0, 0, 0, 0, 0}, 1, GL_COLOR_INDEX, texel_fetch_ci8, texel_fetch_ci8_border},
};

// The first record carries the sizes of the format, the second the layout of its texels in memory,
// and row converts from that second layout. GL_RGB8, for example, has the sizes of rgb8 but is
// kept as rgba8, so its row is the opaque rgba one. rgb_row, where given, makes the same chip
// format out of three-byte texels.
constexpr FormatChoice choice(GLenum base_format, Record record, Record storage, Row row, Row rgb_row = no_row) {
  return {base_format, &records[record], &records[storage], &rows[row], rgb_row == no_row ? nullptr : &rows[rgb_row]};
}

// Names the size of the formats that leave it to the driver, and of the compressed ones that have no block row.
GLenum sized_format(GLenum internal_format, bool wide_texels) {
  switch (internal_format) {
    case 1:
    case packtex_luminance:
    case packtex_luminance_alias:
    case GL_COMPRESSED_LUMINANCE_ARB: return GL_LUMINANCE8;
    case 2:
    case packtex_luminance_alpha:
    case packtex_luminance_alpha_alias:
    case GL_COMPRESSED_LUMINANCE_ALPHA_ARB: return GL_LUMINANCE8_ALPHA8;
    case GL_COMPRESSED_ALPHA_ARB: return GL_ALPHA8;
    case GL_COMPRESSED_INTENSITY_ARB: return GL_INTENSITY8;
    case 3:
    // wide_texels matters just for formats that name no size. GL_RGB5 stays at 16 bits and GL_RGB8
    // at 32, whatever the flag says.
    case GL_RGB: return wide_texels ? GL_RGB8 : GL_RGB5;
    case 4:
    case GL_RGBA:
    case packtex_rgba:
    case packtex_rgba_alias:
    case packtex_alpha_blocks:
    case GL_COMPRESSED_RGBA_ARB:
    case GL_COMPRESSED_RGBA_QVTC_DXT3_EXT:
    case GL_COMPRESSED_RGBA_QVTC_DXT5_EXT: return wide_texels ? GL_RGBA8 : GL_RGBA4;
    // Unsized GL_ALPHA, GL_LUMINANCE, GL_LUMINANCE_ALPHA and GL_INTENSITY also pass through here;
    // choose_unbordered gives them 8 bits by their base format.
    default: return internal_format;
  }
}

// The formats with a 16-bit or block row are picked out by name first; the rest go by family. The
// order matters, because GL_RGB4 also belongs to the GL_RGB family and would get a 32-bit row
// there. GL_RGB10 is not named, so it does get that row.
FormatChoice choose_unbordered(GLenum format) {
  switch (format) {
    case GL_LUMINANCE4: return choice(GL_LUMINANCE, l4, l4, l_4444);
    case GL_LUMINANCE4_ALPHA4: return choice(GL_LUMINANCE_ALPHA, la4, la4, la_4444);
    case GL_ALPHA4: return choice(GL_ALPHA, a4, a8, a_4444);
    case GL_INTENSITY4: return choice(GL_INTENSITY, i4, i8, i_4444);
    case GL_R3_G3_B2:
    case GL_RGB4: return choice(GL_RGB, rgb4, rgba4, rgbx_4444, rgb_4444);
    case GL_RGB5: return choice(GL_RGB, rgb5, rgb5_a1, rgbx_1555, rgb_1555);
    case GL_RGBA2:
    case GL_RGBA4: return choice(GL_RGBA, rgba4, rgba4, rgba_4444, rgb_4444);
    case GL_RGB5_A1: return choice(GL_RGBA, rgb5_a1, rgb5_a1, rgba_1555, rgb_1555);
    case packtex_rgb:
    case packtex_color_blocks:
    case GL_COMPRESSED_RGB_ARB:
    case GL_COMPRESSED_RGB_QVTC_DXT1_EXT:
    case GL_COMPRESSED_RGBA_QVTC_DXT1_EXT: return choice(GL_RGB, rgb8, rgba8, blocks);
  }
  switch (plain_base_format(format)) {
    case GL_LUMINANCE: return choice(GL_LUMINANCE, l8, l8, l_32);
    case GL_LUMINANCE_ALPHA: return choice(GL_LUMINANCE_ALPHA, la8, la8, la_32);
    case GL_ALPHA: return choice(GL_ALPHA, a8, a8, a_32);
    case GL_INTENSITY: return choice(GL_INTENSITY, i8, i8, i_32);
    case GL_RGB: return choice(GL_RGB, rgb8, rgba8, rgbx_32, rgb_32);
    case GL_RGBA: return choice(GL_RGBA, rgba8, rgba8, rgba_32, rgb_32);
  }
  // Every index size gets the same 8-bit row, from 1 bit to 16.
  if (is_between(format, GL_COLOR_INDEX1_EXT, GL_COLOR_INDEX16_EXT)) return choice(GL_COLOR_INDEX, ci8, ci8, indices);
  // An unknown format gives a base format of 0 and null pointers, so the result has to be tested
  // before its records are used.
  return {};
}

}  // namespace

FormatChoice choose_texture_format(DriverFlags flags, GLenum internal_format, int border) {
  // When both flags are set, 16 bits win.
  const bool wide_texels = flags.has(DriverFlag::texels_32) && !flags.has(DriverFlag::texels_16);
  FormatChoice format = choose_unbordered(sized_format(internal_format, wide_texels));
  // A bordered image gets no chip row, whatever its format. RGB texels then have no four-byte row
  // to feed, so they are kept in three bytes instead. The record with the format's sizes stays as
  // it was: GL_RGB4 still claims 4 bits a channel.
  if (border != 0) {
    format.row = format.rgb_row = nullptr;
    if (format.base_format == GL_RGB) format.storage = &records[rgb8];
  }
  return format;
}

// Tells how blocks in this format are laid out, not whether the chip is given them: DXT3 and DXT5
// have a kind here although sized_format turns them into plain texels. The generic GL_COMPRESSED
// formats name no layout and give none.
BlockKind block_kind_of(GLenum format) {
  switch (fold_dxt1(format)) {
    case packtex_rgb:
    case packtex_color_blocks:
    case packtex_luminance:
    case packtex_luminance_alias:
    case GL_COMPRESSED_RGB_QVTC_DXT1_EXT: return BlockKind::color;
    case packtex_rgba:
    case packtex_luminance_alpha:
    case packtex_rgba_alias:
    case packtex_alpha_blocks:
    case packtex_luminance_alpha_alias:
    case GL_COMPRESSED_RGBA_QVTC_DXT3_EXT: return BlockKind::explicit_alpha;
    case GL_COMPRESSED_RGBA_QVTC_DXT5_EXT: return BlockKind::interpolated_alpha;
    default: return BlockKind::none;
  }
}

// Resolves a generic request to a definite format. Alpha, luminance and intensity become
// uncompressed ones, in line with sized_format. GL_COMPRESSED_RGBA_ARB becomes DXT3, so by this
// name such a level matches DXT3 blocks, even though its texels are chosen as plain RGBA.
GLenum stored_internal_format(GLenum internal_format) {
  switch (internal_format) {
    case GL_COMPRESSED_ALPHA_ARB: return GL_ALPHA;
    case GL_COMPRESSED_LUMINANCE_ARB: return GL_LUMINANCE;
    case GL_COMPRESSED_LUMINANCE_ALPHA_ARB: return GL_LUMINANCE_ALPHA;
    case GL_COMPRESSED_INTENSITY_ARB: return GL_INTENSITY;
    case GL_COMPRESSED_RGB_ARB: return GL_COMPRESSED_RGB_QVTC_DXT1_EXT;
    case GL_COMPRESSED_RGBA_ARB: return GL_COMPRESSED_RGBA_QVTC_DXT3_EXT;
    default: return internal_format;
  }
}

// Relies on GL numbering the sizes of a family in a row. GL_INTENSITY is numbered together with
// its sized forms and so starts its own range, while the other unsized names lie elsewhere and are
// compared separately. Component counts, compressed formats and colour indices give 0.
GLenum plain_base_format(GLenum format) {
  if (format == GL_ALPHA || is_between(format, GL_ALPHA4, GL_ALPHA16)) return GL_ALPHA;
  if (format == GL_LUMINANCE || is_between(format, GL_LUMINANCE4, GL_LUMINANCE16)) return GL_LUMINANCE;
  if (format == GL_LUMINANCE_ALPHA || is_between(format, GL_LUMINANCE4_ALPHA4, GL_LUMINANCE16_ALPHA16)) {
    return GL_LUMINANCE_ALPHA;
  }
  if (is_between(format, GL_INTENSITY, GL_INTENSITY16)) return GL_INTENSITY;
  if (format == GL_RGB || format == GL_R3_G3_B2 || is_between(format, GL_RGB4, GL_RGB16)) return GL_RGB;
  if (format == GL_RGBA || is_between(format, GL_RGBA2, GL_RGBA16)) return GL_RGBA;
  return 0;
}

// Gives the 8-bit record of a family, whatever size was asked for. Anything not listed,
// GL_COLOR_INDEX and 0 included, is treated as RGBA.
const TextureFormatRecord* byte_record_of(GLenum base_format) {
  switch (base_format) {
    case GL_ALPHA: return &records[a8];
    case GL_LUMINANCE: return &records[l8];
    case GL_LUMINANCE_ALPHA: return &records[la8];
    case GL_INTENSITY: return &records[i8];
    case GL_RGB: return &records[rgb8];
    default: return &records[rgba8];
  }
}

}  // namespace zephrel
