// Converters from client bytes to chip texels, and decoders back.
#pragma once

#include <bit>

#include "base/unaligned.h"
#include "texture/texel.h"

namespace zephrel {

// Writes one chip texel and returns the address of the next source texel.
using TexelConverterFn = const uint8_t* (*)(const uint8_t* source, uint8_t* texel);

// `index` is the texel's place in its block; the formats without blocks ignore it.
using TexelDecodeFn = Texel (*)(const uint8_t* texel, uint32_t index, const FetchState& state);

struct Argb8888 {
  using Word = uint32_t;

  static constexpr uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return a << 24 | r << 16 | g << 8 | b;
  }
  // As one word: a Texel that is put together byte by byte costs three times as much.
  static constexpr Texel unpack(uint32_t t) { return std::bit_cast<Texel>(std::rotr(__builtin_bswap32(t), 8)); }
};

struct Argb4444 {
  using Word = uint16_t;
  static constexpr ChipTexelFormat code = ChipTexelFormat::argb4444;

  static constexpr uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return (a & 0xF0) << 8 | (r & 0xF0) << 4 | (g & 0xF0) | b >> 4;
  }
  static constexpr Texel unpack(uint32_t t) {
    const uint32_t pairs = (t | t << 8) & 0x00FF00FF, fields = (pairs | pairs << 4) & 0x0F0F0F0F;
    return Argb8888::unpack(fields | fields << 4);
  }
};

struct Argb1555 {
  using Word = uint16_t;
  static constexpr ChipTexelFormat code = ChipTexelFormat::argb1555;

  static constexpr uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return (a & 0x80) << 8 | (r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3;
  }
  static constexpr uint8_t alpha(uint32_t t) { return t & 0x8000 ? 0xFF : 0; }

  // Texels and palette entries alike are widened as the chip does it, so that software sees what the chip draws.
  static constexpr Texel unpack(uint32_t t) {
    const auto field = [t](int shift) { return widen_field(t >> shift & 0x1F, 5); };
    return Argb8888::unpack(Argb8888::pack(field(10), field(5), field(0), alpha(t)));
  }
};

// Which byte of a source texel feeds each channel.
struct SourceBytes {
  static constexpr int full = -1;  // the channel is 0xFF

  int size, red, green, blue, alpha;
};

constexpr SourceBytes from_luminance{1, 0, 0, 0, SourceBytes::full};
constexpr SourceBytes from_luminance_alpha{2, 0, 0, 0, 1};
constexpr SourceBytes from_rgb{3, 0, 1, 2, SourceBytes::full};
constexpr SourceBytes from_rgba{4, 0, 1, 2, 3};
constexpr SourceBytes from_rgba_opaque{4, 0, 1, 2, SourceBytes::full};
constexpr SourceBytes from_alpha{1, SourceBytes::full, SourceBytes::full, SourceBytes::full, 0};
constexpr SourceBytes from_intensity{1, 0, 0, 0, 0};

template <SourceBytes From>
constexpr Texel gather_texel(const uint8_t* source) {
  const auto channel = [source](int byte) { return byte == SourceBytes::full ? uint8_t{0xFF} : source[byte]; };
  return {channel(From.red), channel(From.green), channel(From.blue), channel(From.alpha)};
}

template <SourceBytes From, class Encoding>
const uint8_t* convert_texel(const uint8_t* source, uint8_t* texel) {
  const Texel t = gather_texel<From>(source);
  store_unaligned(texel, 0, static_cast<typename Encoding::Word>(Encoding::pack(t.red, t.green, t.blue, t.alpha)));
  return source + From.size;
}

// Indices and blocks are stored as they come.
template <uint32_t Bytes>
const uint8_t* copy_texel(const uint8_t* source, uint8_t* texel) {
  __builtin_memcpy(texel, source, Bytes);
  return source + Bytes;
}

template <class Encoding>
Texel decode_texel(const uint8_t* texel, uint32_t, const FetchState&) {
  return Encoding::unpack(load_unaligned<typename Encoding::Word>(texel));
}

inline Texel decode_index(const uint8_t* texel, uint32_t, const FetchState& state) {
  const uint32_t entry = state.palette->entries[*texel];
  return state.palette->code == ChipTexelFormat::index_1555 ? Argb1555::unpack(entry) : Argb4444::unpack(entry);
}

}  // namespace zephrel
