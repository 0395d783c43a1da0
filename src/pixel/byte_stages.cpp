// The stages that need no floats: gathers, byte order, and the shortcuts for unsigned bytes.
#include <cstring>

#include "base/unaligned.h"
#include "gl/context.h"
#include "pixel/packing.h"
#include "pixel/stages.h"

namespace zephrel {
namespace {

// Turns one row of pixels into another in integer arithmetic and plain byte moves, and chooses
// which such stage suits a pair of layouts. Stages share one signature: the record gives the pixel
// count and the layouts, `in` is read and `out` is written. The gathers also depend on the column
// table in the context's scratch, which has to be filled before they run. Two selectors hand out
// the gathers and the packing shortcuts, while the copy and swap stages are called by name.
constexpr int any_count = 0;

// Output pixel i is source pixel columns[i], so a repeated column is duplicated and an absent one
// is dropped. With three components and columns 0, 0, 1 it loads components 0 1 2, 0 1 2, 3 4 5.
// The table must hold row_pixels entries; Destination builds it when the image is zoomed.
template <class Component, int Count = any_count>
void span_gather(GLContext* gc, PixelTransferRecord* record, const void* in, void* out) {
  // A fixed Count makes the inner loop's length a constant; any_count reads it from the source
  // layout on each call.
  const size_t components = Count == any_count ? record->source.components : Count;
  const int* columns = gc->pixel.scratch->zoom_columns.data();
  for (int i = 0, count = record->row_pixels; i < count; ++i) {
    for (size_t c = 0; c < components; ++c) {
      store_unaligned(out, i * components + c, load_unaligned<Component>(in, columns[i] * components + c));
    }
  }
}

constexpr PixelStageFn span_gather8 = span_gather<uint8_t>;
constexpr PixelStageFn span_gather16 = span_gather<uint16_t>;
constexpr PixelStageFn span_gather32 = span_gather<uint32_t>;
constexpr PixelStageFn span_gather_ubyte1 = span_gather<uint8_t, 1>;
constexpr PixelStageFn span_gather_ubyte3 = span_gather<uint8_t, 3>;
// Four bytes travel as one 32-bit word, one load and store per pixel. The word is never
// interpreted, so its byte order does not matter.
constexpr PixelStageFn span_gather_ubyte4 = span_gather<uint32_t, 1>;

// From luminance, luminance and alpha, RGB or RGBA, by the number of components. Each field takes a byte's top bits.
template <const Packing& P, int Components>
void span_ubyte_to_texel(GLContext*, PixelTransferRecord* record, const void* in, void* out) {
  const uint8_t* pixel = static_cast<const uint8_t*>(in);
  for (int i = 0, count = record->row_pixels; i < count; ++i, pixel += Components) {
    // Starting from always_set puts those bits in every texel, whatever the source holds.
    uint32_t word = P.always_set;
#pragma GCC unroll 4
    for (int c = 0; c < P.count; ++c) {
      // With one or two components the first three fields all read byte 0, the luminance, and the
      // fourth reads byte 1, the alpha. A packing with a fourth field therefore must not be paired
      // with one or three components, or the read would leave the pixel.
      const uint8_t byte = pixel[Components > 2 ? c : c == 3];
      // Truncates rather than rounds: for a five-bit field, 200 becomes 200 >> 3 = 25.
      word |= P.fields[c](byte >> (8 - P.fields[c].width));
    }
    store_unaligned(out, i, static_cast<uint16_t>(word));
  }
}

constexpr PixelStageFn span_ubyte_to_texel565_l = span_ubyte_to_texel<texel565, 1>;
constexpr PixelStageFn span_ubyte_to_texel565_rgb = span_ubyte_to_texel<texel565, 3>;
constexpr PixelStageFn span_ubyte_to_texel565_rgba = span_ubyte_to_texel<texel565, 4>;
constexpr PixelStageFn span_ubyte_to_texel_x555_l = span_ubyte_to_texel<texel_x555, 1>;
constexpr PixelStageFn span_ubyte_to_texel_x555_rgb = span_ubyte_to_texel<texel_x555, 3>;
constexpr PixelStageFn span_ubyte_to_texel_x555_rgba = span_ubyte_to_texel<texel_x555, 4>;
constexpr PixelStageFn span_ubyte_to_texel1555_la = span_ubyte_to_texel<texel1555, 2>;
constexpr PixelStageFn span_ubyte_to_texel1555_rgba = span_ubyte_to_texel<texel1555, 4>;
constexpr PixelStageFn span_ubyte_to_texel4444_la = span_ubyte_to_texel<texel4444, 2>;
constexpr PixelStageFn span_ubyte_to_texel4444_rgba = span_ubyte_to_texel<texel4444, 4>;

void span_rgba_to_rgb_ubyte(GLContext*, PixelTransferRecord* record, const void* in, void* out) {
  for (int i = 0, count = record->row_pixels; i < count; ++i) {
    // Exactly three bytes are copied. A four-byte store would be overwritten by the next pixel,
    // but after the last one it would run past the row.
    __builtin_memcpy(static_cast<uint8_t*>(out) + 3 * i, static_cast<const uint8_t*>(in) + 4 * i, 3);
  }
}

struct TexelShortcut {
  GLenum type, source_format;
  PixelStageFn stage;
};

constexpr TexelShortcut texel_shortcuts[] = {
    {type_texel565, GL_LUMINANCE, span_ubyte_to_texel565_l},
    {type_texel565, GL_RGB, span_ubyte_to_texel565_rgb},
    {type_texel565, GL_RGBA, span_ubyte_to_texel565_rgba},
    {type_texel_x555, GL_LUMINANCE, span_ubyte_to_texel_x555_l},
    {type_texel_x555, GL_RGB, span_ubyte_to_texel_x555_rgb},
    {type_texel_x555, GL_RGBA, span_ubyte_to_texel_x555_rgba},
    {type_texel1555, GL_LUMINANCE_ALPHA, span_ubyte_to_texel1555_la},
    {type_texel1555, GL_RGBA, span_ubyte_to_texel1555_rgba},
    {type_texel4444, GL_LUMINANCE_ALPHA, span_ubyte_to_texel4444_la},
    {type_texel4444, GL_RGBA, span_ubyte_to_texel4444_rgba},
};

}  // namespace

// Two-component bytes take the default, which reads the count from the record. Wider components
// are told apart by size alone.
PixelStageFn gather_stage(const PixelImageLayout& source) {
  if (source.component_size > 1) return source.component_size == 2 ? span_gather16 : span_gather32;
  switch (source.components) {
    case 1: return span_gather_ubyte1;
    case 3: return span_gather_ubyte3;
    case 4: return span_gather_ubyte4;
    default: return span_gather8;
  }
}

// Returns null when there is no shortcut, so the caller must test the result. Byte destinations
// are settled before the table is searched.
PixelStageFn byte_shortcut_stage(GLenum format, const PixelImageLayout& destination) {
  if (destination.type == GL_UNSIGNED_BYTE) {
    return format == GL_RGBA && destination.format == GL_RGB ? span_rgba_to_rgb_ubyte : nullptr;
  }
  for (const TexelShortcut& shortcut : texel_shortcuts) {
    if (shortcut.type == destination.type && shortcut.source_format == format) return shortcut.stage;
  }
  return nullptr;
}

// The cast comes before the product, so the row's length is computed as a size_t. The two rows
// must not overlap, as memcpy requires.
void span_copy_bytes(GLContext*, PixelTransferRecord* record, const void* in, void* out) {
  std::memcpy(out, in, size_t(record->row_pixels) * record->source.element_size);
}

// Counts components, not pixels: ten RGB pixels are thirty components to reverse. The count and
// size come from the source layout here, and from the destination layout in the stage below.
void span_swap_source(GLContext*, PixelTransferRecord* record, const void* in, void* out) {
  reverse_components(in, out, record->row_pixels * record->source.components, record->source.component_size);
}

void span_swap_destination(GLContext*, PixelTransferRecord* record, const void* in, void* out) {
  reverse_components(in, out, record->row_pixels * record->destination.components, record->destination.component_size);
}

}  // namespace zephrel
