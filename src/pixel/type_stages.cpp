// The stages that know about types: converters to floats or indices, and packers.
#include <algorithm>
#include <bit>
#include <limits>

#include "base/rounding.h"
#include "base/unaligned.h"
#include "gl/context.h"
#include "pixel/bits.h"
#include "pixel/packing.h"
#include "pixel/stages.h"

namespace zephrel {
namespace {

// Says which image's component count a loop follows. Unpackers go by the source and packers by the
// destination.
enum class Side { source, destination };

// The loop of every stage that treats all components alike.
template <Side S, class From, class To, To (*Convert)(From)>
void span_each(GLContext*, PixelTransferRecord* record, const void* in, void* out) {
  // The two counts differ when the format changes: 10 pixels from GL_RGB to GL_RGBA are 30 values
  // to unpack but 40 to pack.
  const int count = record->row_pixels * (S == Side::source ? record->source : record->destination).components;
#pragma GCC unroll 4
  for (int i = 0; i < count; ++i) store_unaligned(out, i, Convert(load_unaligned<From>(in, i)));
}

// Ties to even, modulo 2^32.
uint32_t round_nearest32(double value) {
  // Adding 1.5 * 2^52 puts the sum where neighbouring doubles lie 1 apart, so the addition itself
  // rounds. The low 32 bits of the sum are then the integer: 2.5 gives 2, and -1 gives 0xFFFFFFFF.
  // This holds for magnitudes below 2^51 in the default rounding mode.
  constexpr double bias = 0x1.8p52;
  return static_cast<uint32_t>(std::bit_cast<uint64_t>(value + bias));
}

// Spreads 0 to 1 over the range of T, and does not clamp. The value must already lie in that
// range.
template <class T>
T from_unit(float value) {
  using Unsigned = std::make_unsigned_t<T>;
  // For the wider types a float would lose digits of the product.
  using Real = std::conditional_t<sizeof(T) == 1, float, double>;
  // Signed types use half of the unsigned maximum. For int8_t that is 127.5, so 1 becomes 127 and
  // 0.5, at 63.75, becomes 63.
  constexpr Real scale = std::numeric_limits<Unsigned>::max();
  // Nothing negative gets here, so truncation is the floor.
  if constexpr (std::is_signed_v<T>) return static_cast<T>(truncate_to_int(value * (scale / 2)));
  // A byte's product is small enough for round_nearest: 0.25 gives 63.75 and then 64. A 32-bit
  // product can reach 4294967295, which no signed int holds, so the wider types round modulo 2^32.
  return static_cast<T>(sizeof(T) == 1 ? round_nearest(value * scale) : round_nearest32(value * scale));
}

// Indices travel as integers: a float would lose the low bits of a large one, and those are the bits that count.
template <class T>
int32_t to_index(T value) {
  // Signed types keep their sign, and a uint32_t keeps its bits: 4294967295 becomes -1 and turns
  // back into the same number when it is packed as unsigned.
  if constexpr (std::is_integral_v<T>) return static_cast<int32_t>(value);
  // Only floats need this line. It rounds to nearest, unlike span_unpack_float_truncated.
  return static_cast<int32_t>(round_nearest32(value));
}

// An index too large for its type keeps its low bits and does not saturate.
template <class T>
T from_index(int32_t index) {
  // For signed types the mask leaves out the sign bit, so the result is never negative: 200
  // becomes 72 as int8_t but stays 200 as uint8_t.
  if constexpr (std::is_integral_v<T>) return static_cast<T>(index & std::numeric_limits<T>::max());
  return static_cast<T>(index);
}

// The converter is a template argument, so each type gets a loop of its own and no pointer is
// followed for each component.
template <class T>
constexpr PixelStageFn span_unpack = span_each<Side::source, T, float, to_unit>;
template <class T>
constexpr PixelStageFn span_pack = span_each<Side::destination, float, T, from_unit<T>>;
template <class T>
constexpr PixelStageFn span_unpack_raw = span_each<Side::source, T, int32_t, to_index<T>>;
template <class T>
constexpr PixelStageFn span_pack_raw = span_each<Side::destination, int32_t, T, from_index<T>>;

// Takes one word for each pixel and writes P.count floats for it, in the order of the packing's
// fields.
template <class Word, const Packing& P>
void span_unpack_fields(GLContext*, PixelTransferRecord* record, const void* in, void* out) {
  for (int i = 0, count = record->row_pixels; i < count; ++i) {
    const Word word = load_unaligned<Word>(in, i);
#pragma GCC unroll 4
    for (int c = 0; c < P.count; ++c) {
      // Division by the field's largest value makes a full field exactly 1: in a field of 3 bits,
      // 7 becomes 1 and 3 becomes about 0.43.
      store_unaligned<float>(out, i * P.count + c, float(int(P.fields[c].get(word))) / float(P.fields[c].max()));
    }
  }
}

// The reverse of span_unpack_fields. The floats must lie between 0 and 1, since nothing is clamped
// here.
template <class Word, const Packing& P>
void span_pack_fields(GLContext*, PixelTransferRecord* record, const void* in, void* out) {
  for (int i = 0, count = record->row_pixels; i < count; ++i) {
    // The word starts with the bits that are set whatever the colour is, and the fields are added
    // to them.
    uint32_t word = P.always_set;
#pragma GCC unroll 4
    for (int c = 0; c < P.count; ++c) {
      const float value = load_unaligned<float>(in, i * P.count + c) * float(P.fields[c].max());
      // The packing chooses the rounding. In a field of 5 bits 0.9 becomes 27.9, which is stored
      // as 28 when rounded to nearest and as 27 when truncated.
      word |= P.fields[c](P.rounding == Rounding::nearest ? round_nearest(value) : truncate_to_int(value));
    }
    store_unaligned(out, i, static_cast<Word>(word));
  }
}

void span_unpack_bitmap(GLContext*, PixelTransferRecord* record, const void* in, void* out) {
  const BitRow row{record->source, in};
  // Each bit becomes a 32-bit index of its own, the form that the index stages and the raw packers
  // take.
  for (int i = 0, count = record->row_pixels; i < count; ++i) store_unaligned<int32_t>(out, i, row[i]);
}

// The other bits of the first and the last byte are the application's.
void span_pack_bitmap(GLContext*, PixelTransferRecord* record, const void* in, void* out) {
  const BitRow row{record->destination, out};
  for (int i = 0, count = record->row_pixels; i < count; ++i) {
    // The byte is read and written back, so `out` must be the application's memory and this stage
    // the last one. From a scratch row the neighbouring bits would be lost.
    uint8_t& byte = static_cast<uint8_t*>(out)[row.byte_of(i)];
    // Only the lowest bit of an index counts: 3 sets the pixel's bit, and 2 clears it.
    byte = load_unaligned<int32_t>(in, i) & 1 ? byte | row.mask_of(i) : byte & ~row.mask_of(i);
  }
}

// These serve colours and depths. The signed ones may yield values below 0, which span_clamp_float
// or a transfer stage has to deal with.
constexpr PixelStageFn span_unpack_ubyte = span_unpack<uint8_t>;
constexpr PixelStageFn span_unpack_byte = span_unpack<int8_t>;
constexpr PixelStageFn span_unpack_ushort = span_unpack<uint16_t>;
constexpr PixelStageFn span_unpack_short = span_unpack<int16_t>;
constexpr PixelStageFn span_unpack_uint = span_unpack<uint32_t>;
constexpr PixelStageFn span_unpack_int = span_unpack<int32_t>;

constexpr PixelStageFn span_pack_ubyte = span_pack<uint8_t>;
constexpr PixelStageFn span_pack_byte = span_pack<int8_t>;
constexpr PixelStageFn span_pack_ushort = span_pack<uint16_t>;
constexpr PixelStageFn span_pack_short = span_pack<int16_t>;
constexpr PixelStageFn span_pack_uint = span_pack<uint32_t>;
constexpr PixelStageFn span_pack_int = span_pack<int32_t>;

// These serve indices, which keep their number: a byte of 200 stays 200, where span_unpack_ubyte
// makes it 200 / 255.
constexpr PixelStageFn span_unpack_ubyte_raw = span_unpack_raw<uint8_t>;
constexpr PixelStageFn span_unpack_byte_raw = span_unpack_raw<int8_t>;
constexpr PixelStageFn span_unpack_ushort_raw = span_unpack_raw<uint16_t>;
constexpr PixelStageFn span_unpack_short_raw = span_unpack_raw<int16_t>;
constexpr PixelStageFn span_unpack_uint_raw = span_unpack_raw<uint32_t>;
constexpr PixelStageFn span_unpack_int_raw = span_unpack_raw<int32_t>;

constexpr PixelStageFn span_pack_ubyte_raw = span_pack_raw<uint8_t>;
constexpr PixelStageFn span_pack_byte_raw = span_pack_raw<int8_t>;
constexpr PixelStageFn span_pack_ushort_raw = span_pack_raw<uint16_t>;
constexpr PixelStageFn span_pack_short_raw = span_pack_raw<int16_t>;
constexpr PixelStageFn span_pack_uint_raw = span_pack_raw<uint32_t>;
constexpr PixelStageFn span_pack_int_raw = span_pack_raw<int32_t>;

// The word type has to match the width of the packing, because it also sets the distance from one
// pixel to the next.
constexpr PixelStageFn span_unpack_332 = span_unpack_fields<uint8_t, packing_332>;
constexpr PixelStageFn span_unpack_4444 = span_unpack_fields<uint16_t, packing_4444>;
constexpr PixelStageFn span_unpack_5551 = span_unpack_fields<uint16_t, packing_5551>;
constexpr PixelStageFn span_unpack_8888 = span_unpack_fields<uint32_t, packing_8888>;
constexpr PixelStageFn span_unpack_1010102 = span_unpack_fields<uint32_t, packing_1010102>;
constexpr PixelStageFn span_unpack_internal_565 = span_unpack_fields<uint16_t, texel565>;
constexpr PixelStageFn span_unpack_internal_x555 = span_unpack_fields<uint16_t, texel_x555>;
constexpr PixelStageFn span_unpack_internal_1555 = span_unpack_fields<uint16_t, texel1555>;
constexpr PixelStageFn span_unpack_internal_4444 = span_unpack_fields<uint16_t, texel4444>;

constexpr PixelStageFn span_pack_332 = span_pack_fields<uint8_t, packing_332>;
constexpr PixelStageFn span_pack_4444 = span_pack_fields<uint16_t, packing_4444>;
constexpr PixelStageFn span_pack_5551 = span_pack_fields<uint16_t, packing_5551>;
constexpr PixelStageFn span_pack_8888 = span_pack_fields<uint32_t, packing_8888>;
constexpr PixelStageFn span_pack_1010102 = span_pack_fields<uint32_t, packing_1010102>;
constexpr PixelStageFn span_pack_texel565 = span_pack_fields<uint16_t, texel565>;
constexpr PixelStageFn span_pack_texel_x555 = span_pack_fields<uint16_t, texel_x555>;
constexpr PixelStageFn span_pack_texel1555 = span_pack_fields<uint16_t, texel1555>;
constexpr PixelStageFn span_pack_texel4444 = span_pack_fields<uint16_t, texel4444>;

// The table is searched by type, so the order of its rows is free. GL_FLOAT needs no conversion
// for colours and depths, so its first two stages are null. GL_BITMAP has only the raw pair, since
// its pixels are indices. The packed types hold colours and leave the raw pair null.
constexpr TypeStages types[] = {
    {GL_UNSIGNED_BYTE, span_unpack_ubyte, span_pack_ubyte, span_unpack_ubyte_raw, span_pack_ubyte_raw},
    {GL_BYTE, span_unpack_byte, span_pack_byte, span_unpack_byte_raw, span_pack_byte_raw},
    {GL_UNSIGNED_SHORT, span_unpack_ushort, span_pack_ushort, span_unpack_ushort_raw, span_pack_ushort_raw},
    {GL_SHORT, span_unpack_short, span_pack_short, span_unpack_short_raw, span_pack_short_raw},
    {GL_UNSIGNED_INT, span_unpack_uint, span_pack_uint, span_unpack_uint_raw, span_pack_uint_raw},
    {GL_INT, span_unpack_int, span_pack_int, span_unpack_int_raw, span_pack_int_raw},
    {GL_FLOAT, nullptr, nullptr, span_unpack_raw<float>, span_pack_raw<float>},
    {GL_BITMAP, nullptr, nullptr, span_unpack_bitmap, span_pack_bitmap},
    {GL_UNSIGNED_BYTE_3_3_2_EXT, span_unpack_332, span_pack_332},
    {GL_UNSIGNED_SHORT_4_4_4_4_EXT, span_unpack_4444, span_pack_4444},
    {GL_UNSIGNED_SHORT_5_5_5_1_EXT, span_unpack_5551, span_pack_5551},
    {GL_UNSIGNED_INT_8_8_8_8_EXT, span_unpack_8888, span_pack_8888},
    {GL_UNSIGNED_INT_10_10_10_2_EXT, span_unpack_1010102, span_pack_1010102},
    {type_texel565, span_unpack_internal_565, span_pack_texel565},
    {type_texel_x555, span_unpack_internal_x555, span_pack_texel_x555},
    {type_texel1555, span_unpack_internal_1555, span_pack_texel1555},
    {type_texel4444, span_unpack_internal_4444, span_pack_texel4444},
};

}  // namespace

// The result of the search is dereferenced at once, so the type must be in the table. A new type
// needs its row before it can be selected.
const TypeStages& type_stages(GLenum type) { return *std::ranges::find(types, type, &TypeStages::type); }

void span_unpack_bitmap_gathered(GLContext* gc, PixelTransferRecord* record, const void* in, void* out) {
  const BitRow row{record->source, in};
  // zoom_columns must be filled before this stage runs. row_pixels counts the pixels of the zoomed
  // row: columns 0, 0, 1 show the first bit twice and then the second.
  const int* columns = gc->pixel.scratch->zoom_columns.data();
  for (int i = 0, count = record->row_pixels; i < count; ++i) store_unaligned<int32_t>(out, i, row[columns[i]]);
}

void span_unpack_float_truncated(GLContext* gc, PixelTransferRecord* record, const void* in, void* out) {
  // Cuts toward zero, so 2.7 becomes 2 and -2.7 becomes -2.
  span_each<Side::source, float, int32_t, truncate_to_int<float>>(gc, record, in, out);
}

void span_clamp_float(GLContext* gc, PixelTransferRecord* record, const void* in, void* out) {
  // Counts by the source's components, as it runs before any expansion. For GL_FLOAT, which has no
  // unpack stage, its input may be client memory itself.
  span_each<Side::source, float, float, clamp01<float>>(gc, record, in, out);
}

}  // namespace zephrel
