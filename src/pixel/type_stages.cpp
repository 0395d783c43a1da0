// The stages that know about types: gathers, byte order, converters, packers and the shortcuts for bytes.
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "base/field.h"
#include "base/rounding.h"
#include "base/unaligned.h"
#include "gl/context.h"
#include "pixel/bits.h"
#include "pixel/stages.h"

namespace zephrel {
namespace {

enum class Side { source, destination };

// The loop of every stage that treats all components alike.
template <Side S, class From, class To, To (*Convert)(From)>
void span_each(GLContext*, PixelTransferRecord* record, const void* in, void* out) {
  const int count = record->row_pixels * (S == Side::source ? record->source : record->destination).components;
  for (int i = 0; i < count; ++i) store_unaligned(out, i, Convert(load_unaligned<From>(in, i)));
}

// Ties to even, modulo 2^32.
uint32_t round_nearest32(double value) {
  constexpr double bias = 0x1.8p52;
  return static_cast<uint32_t>(std::bit_cast<uint64_t>(value + bias));
}

template <class T>
T from_unit(float value) {
  using Unsigned = std::make_unsigned_t<T>;
  // For the wider types a float would lose digits of the product.
  using Real = std::conditional_t<sizeof(T) == 1, float, double>;
  constexpr Real scale = sizeof(T) == 4 ? uint_scale : std::numeric_limits<Unsigned>::max();
  // Nothing negative gets here, so truncation is the floor.
  if constexpr (std::is_signed_v<T>) return static_cast<T>(truncate_to_int(value * (scale / 2)));
  return static_cast<T>(sizeof(T) == 1 ? round_nearest(value * scale) : round_nearest32(value * scale));
}

// Indices travel as integers: a float would lose the low bits of a large one, and those are the bits that count.
template <class T>
int32_t to_index(T value) {
  if constexpr (std::is_integral_v<T>) return static_cast<int32_t>(value);
  return static_cast<int32_t>(round_nearest32(value));
}

template <class T>
T from_index(int32_t index) {
  if constexpr (std::is_integral_v<T>) return static_cast<T>(index & std::numeric_limits<T>::max());
  return static_cast<T>(index);
}

template <class T>
constexpr PixelStageFn span_unpack = span_each<Side::source, T, float, to_unit>;
template <class T>
constexpr PixelStageFn span_pack = span_each<Side::destination, float, T, from_unit<T>>;
template <class T>
constexpr PixelStageFn span_unpack_raw = span_each<Side::source, T, int32_t, to_index<T>>;
template <class T>
constexpr PixelStageFn span_pack_raw = span_each<Side::destination, int32_t, T, from_index<T>>;

enum class Rounding { nearest, truncate };

// A pixel in one number: where each component lies, in the format's order.
struct Packing {
  int count;
  std::array<Field, 4> fields;
  Rounding rounding;
  uint32_t always_set = 0;
};

constexpr Packing packing_332{3, {{{5, 3}, {2, 3}, {0, 2}}}, Rounding::nearest};
constexpr Packing packing_4444{4, {{{12, 4}, {8, 4}, {4, 4}, {0, 4}}}, Rounding::nearest};
constexpr Packing packing_5551{4, {{{11, 5}, {6, 5}, {1, 5}, {0, 1}}}, Rounding::truncate};
constexpr Packing packing_8888{4, {{{24, 8}, {16, 8}, {8, 8}, {0, 8}}}, Rounding::nearest};
constexpr Packing packing_1010102{4, {{{22, 10}, {12, 10}, {2, 10}, {0, 2}}}, Rounding::truncate};
constexpr Packing texel565{3, {{{11, 5}, {5, 6}, {0, 5}}}, Rounding::nearest};
constexpr Packing texel_x555{3, {{{10, 5}, {5, 5}, {0, 5}}}, Rounding::truncate, 0x8000};
constexpr Packing texel1555{4, {{{10, 5}, {5, 5}, {0, 5}, {15, 1}}}, Rounding::truncate};
constexpr Packing texel4444{4, {{{8, 4}, {4, 4}, {0, 4}, {12, 4}}}, Rounding::nearest};

template <class Word, const Packing& P>
void span_unpack_fields(GLContext*, PixelTransferRecord* record, const void* in, void* out) {
  for (int i = 0, count = record->row_pixels; i < count; ++i) {
    const Word word = load_unaligned<Word>(in, i);
#pragma GCC unroll 4
    for (int c = 0; c < P.count; ++c) {
      store_unaligned<float>(out, i * P.count + c, float(int(P.fields[c].get(word))) / float(P.fields[c].max()));
    }
  }
}

template <class Word, const Packing& P>
void span_pack_fields(GLContext*, PixelTransferRecord* record, const void* in, void* out) {
  for (int i = 0, count = record->row_pixels; i < count; ++i) {
    uint32_t word = P.always_set;
#pragma GCC unroll 4
    for (int c = 0; c < P.count; ++c) {
      const float value = load_unaligned<float>(in, i * P.count + c) * float(P.fields[c].max());
      word |= P.fields[c](P.rounding == Rounding::nearest ? round_nearest(value) : truncate_to_int(value));
    }
    store_unaligned(out, i, static_cast<Word>(word));
  }
}

void span_unpack_bitmap(GLContext*, PixelTransferRecord* record, const void* in, void* out) {
  const BitRow row{record->source, in};
  for (int i = 0, count = record->row_pixels; i < count; ++i) store_unaligned<int32_t>(out, i, row[i]);
}

// The other bits of the first and the last byte are the application's.
void span_pack_bitmap(GLContext*, PixelTransferRecord* record, const void* in, void* out) {
  const BitRow row{record->destination, out};
  for (int i = 0, count = record->row_pixels; i < count; ++i) {
    uint8_t& byte = static_cast<uint8_t*>(out)[row.byte_of(i)];
    byte = load_unaligned<int32_t>(in, i) & 1 ? byte | row.mask_of(i) : byte & ~row.mask_of(i);
  }
}

template <class T>
constexpr TypeStages plain_type(GLenum type) {
  return {type, span_unpack<T>, span_pack<T>, span_unpack_raw<T>, span_pack_raw<T>};
}

template <class Word, const Packing& P>
constexpr TypeStages packed_type(GLenum type) {
  return {type, span_unpack_fields<Word, P>, span_pack_fields<Word, P>, nullptr, nullptr};
}

constexpr TypeStages types[] = {
    plain_type<uint8_t>(GL_UNSIGNED_BYTE),
    plain_type<int8_t>(GL_BYTE),
    plain_type<uint16_t>(GL_UNSIGNED_SHORT),
    plain_type<int16_t>(GL_SHORT),
    plain_type<uint32_t>(GL_UNSIGNED_INT),
    plain_type<int32_t>(GL_INT),
    {GL_FLOAT, nullptr, nullptr, span_unpack_raw<float>, span_pack_raw<float>},
    {GL_BITMAP, nullptr, nullptr, span_unpack_bitmap, span_pack_bitmap},
    packed_type<uint8_t, packing_332>(GL_UNSIGNED_BYTE_3_3_2_EXT),
    packed_type<uint16_t, packing_4444>(GL_UNSIGNED_SHORT_4_4_4_4_EXT),
    packed_type<uint16_t, packing_5551>(GL_UNSIGNED_SHORT_5_5_5_1_EXT),
    packed_type<uint32_t, packing_8888>(GL_UNSIGNED_INT_8_8_8_8_EXT),
    packed_type<uint32_t, packing_1010102>(GL_UNSIGNED_INT_10_10_10_2_EXT),
    packed_type<uint16_t, texel565>(type_texel565),
    packed_type<uint16_t, texel_x555>(type_texel_x555),
    packed_type<uint16_t, texel1555>(type_texel1555),
    packed_type<uint16_t, texel4444>(type_texel4444),
};

// A Size of 0 takes the source's.
template <int Size>
void span_gather(GLContext* gc, PixelTransferRecord* record, const void* in, void* out) {
  const size_t size = Size ? Size : record->source.element_size;
  const int* columns = gc->pixel.scratch->zoom_columns.data();
  for (int i = 0, count = record->row_pixels; i < count; ++i) {
    __builtin_memcpy(static_cast<uint8_t*>(out) + i * size, static_cast<const uint8_t*>(in) + columns[i] * size, size);
  }
}

// From luminance, luminance and alpha, RGB or RGBA, by the number of components. Each field takes a byte's top bits.
template <const Packing& P, int Components>
void span_ubyte_to_texel(GLContext*, PixelTransferRecord* record, const void* in, void* out) {
  const uint8_t* pixel = static_cast<const uint8_t*>(in);
  for (int i = 0, count = record->row_pixels; i < count; ++i, pixel += Components) {
    uint32_t word = P.always_set;
#pragma GCC unroll 4
    for (int c = 0; c < P.count; ++c) {
      const uint8_t byte = pixel[Components > 2 ? c : c == 3];
      word |= P.fields[c](byte >> (8 - P.fields[c].width));
    }
    store_unaligned(out, i, static_cast<uint16_t>(word));
  }
}

void span_rgba_to_rgb_ubyte(GLContext*, PixelTransferRecord* record, const void* in, void* out) {
  for (int i = 0, count = record->row_pixels; i < count; ++i) {
    __builtin_memcpy(static_cast<uint8_t*>(out) + 3 * i, static_cast<const uint8_t*>(in) + 4 * i, 3);
  }
}

struct TexelShortcut {
  GLenum type, source_format;
  PixelStageFn stage;
};

constexpr TexelShortcut texel_shortcuts[] = {
    {type_texel565, GL_LUMINANCE, span_ubyte_to_texel<texel565, 1>},
    {type_texel565, GL_RGB, span_ubyte_to_texel<texel565, 3>},
    {type_texel565, GL_RGBA, span_ubyte_to_texel<texel565, 4>},
    {type_texel_x555, GL_LUMINANCE, span_ubyte_to_texel<texel_x555, 1>},
    {type_texel_x555, GL_RGB, span_ubyte_to_texel<texel_x555, 3>},
    {type_texel_x555, GL_RGBA, span_ubyte_to_texel<texel_x555, 4>},
    {type_texel1555, GL_LUMINANCE_ALPHA, span_ubyte_to_texel<texel1555, 2>},
    {type_texel1555, GL_RGBA, span_ubyte_to_texel<texel1555, 4>},
    {type_texel4444, GL_LUMINANCE_ALPHA, span_ubyte_to_texel<texel4444, 2>},
    {type_texel4444, GL_RGBA, span_ubyte_to_texel<texel4444, 4>},
};

}  // namespace

const TypeStages& type_stages(GLenum type) { return *std::ranges::find(types, type, &TypeStages::type); }

PixelStageFn gather_stage(int element_size) {
  switch (element_size) {
    case 1: return span_gather<1>;
    case 3: return span_gather<3>;
    case 4: return span_gather<4>;
    default: return span_gather<0>;
  }
}

PixelStageFn byte_shortcut_stage(GLenum format, const PixelImageLayout& destination) {
  if (destination.type == GL_UNSIGNED_BYTE) {
    return format == GL_RGBA && destination.format == GL_RGB ? span_rgba_to_rgb_ubyte : nullptr;
  }
  for (const TexelShortcut& shortcut : texel_shortcuts) {
    if (shortcut.type == destination.type && shortcut.source_format == format) return shortcut.stage;
  }
  return nullptr;
}

void span_copy_bytes(GLContext*, PixelTransferRecord* record, const void* in, void* out) {
  std::memcpy(out, in, size_t(record->row_pixels) * record->source.element_size);
}

void span_swap_source(GLContext*, PixelTransferRecord* record, const void* in, void* out) {
  reverse_components(in, out, record->row_pixels * record->source.components, record->source.component_size);
}

void span_swap_destination(GLContext*, PixelTransferRecord* record, const void* in, void* out) {
  reverse_components(in, out, record->row_pixels * record->destination.components, record->destination.component_size);
}

void span_unpack_bitmap_gathered(GLContext* gc, PixelTransferRecord* record, const void* in, void* out) {
  const BitRow row{record->source, in};
  const int* columns = gc->pixel.scratch->zoom_columns.data();
  for (int i = 0, count = record->row_pixels; i < count; ++i) store_unaligned<int32_t>(out, i, row[columns[i]]);
}

void span_unpack_float_truncated(GLContext* gc, PixelTransferRecord* record, const void* in, void* out) {
  span_each<Side::source, float, int32_t, truncate_to_int<float>>(gc, record, in, out);
}

void span_clamp_float(GLContext* gc, PixelTransferRecord* record, const void* in, void* out) {
  span_each<Side::source, float, float, clamp01<float>>(gc, record, in, out);
}

}  // namespace zephrel
