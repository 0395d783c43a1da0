// Where the pixels of an image lie in memory, and the packing of a client image for a display list.
#include <algorithm>
#include <cstring>

#include "base/unaligned.h"
#include "gl/context.h"
#include "pixel/bits.h"
#include "pixel/span.h"

namespace zephrel {
namespace {

// Works out where pixels lie and copies client images into rows without gaps. `describe` only
// records the caller's arguments; `complete_layout` derives the sizes, the stride and the first
// pixel from them, starting from `data` each time, so it can run again after the skips change.
// unpack_image_row uses both on the client's image and writes rows of exactly row_bytes, which is
// also what image_size counts. A bitmap row ends on a whole byte: 10 pixels take 2 bytes.
uint64_t row_bytes(int pixels, GLenum format, GLenum type) {
  const uint64_t components = uint64_t(pixels) * format_components(format, type);
  return type == GL_BITMAP ? (components + 7) / 8 : components * type_size(type);
}

void describe(PixelImageLayout* layout, int width, GLenum format, GLenum type, const void* data,
              const PixelStoreModes& modes) {
  layout->format = format;
  layout->type = type;
  layout->data = static_cast<uint8_t*>(const_cast<void*>(data));
  layout->modes = modes;
  // Needs the width already set; a later change of the record's width does not reach the stored
  // row length.
  if (modes.row_length == 0) layout->modes.row_length = width;
}

void complete_layout(PixelImageLayout* layout) {
  const PixelStoreModes& modes = layout->modes;
  layout->components = format_components(layout->format, layout->type);
  layout->component_size = type_size(layout->type);
  layout->element_size = layout->components * layout->component_size;

  // The stride is rounded up to the alignment, which must be a power of two: 5 RGB pixels of bytes
  // are 15 long, and an alignment of 4 makes the stride 16.
  const uint64_t padding = modes.alignment - 1;
  const uint64_t stride = (row_bytes(modes.row_length, layout->format, layout->type) + padding) & ~padding;
  const bool bits = layout->type == GL_BITMAP;
  // A bitmap pixel is smaller than a byte, so its skip is split: 10 pixels are 1 byte here and 2
  // bits in bit_offset.
  const uint64_t skip = bits ? modes.skip_pixels / 8 : uint64_t(modes.skip_pixels) * layout->element_size;
  layout->row_stride = static_cast<size_t>(stride);
  layout->bit_offset = bits ? modes.skip_pixels % 8 : 0;
  // As a number: an image that a stage produces has no data to point into.
  const uint64_t start = reinterpret_cast<uintptr_t>(layout->data) + modes.skip_rows * stride + skip;
  layout->start = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(start));
}

void unpack_bitmap_row(const BitRow& row, int width, uint8_t* out) {
  // The last group may be short: a width of 10 asks for 8 bits from 0, then 2 from 8.
  for (int left = width; left > 0; left -= 8) *out++ = row.eight_from(width - left, std::min(left, 8));
}

}  // namespace

int format_components(GLenum format, GLenum type) {
  // A packed pixel counts as a single component, so it is also swapped as one number.
  if (is_packed_type(type)) return 1;
  switch (format) {
    case GL_LUMINANCE_ALPHA:
    case format_red_alpha: return 2;
    case GL_RGB:
    case GL_BGR_EXT: return 3;
    case GL_RGBA:
    case GL_ABGR_EXT:
    case GL_BGRA_EXT: return 4;
    default: return 1;
  }
}

int type_size(GLenum type) {
  if (type <= type_texel4444) return 2;
  switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
    case GL_BITMAP:
    case GL_UNSIGNED_BYTE_3_3_2_EXT: return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_UNSIGNED_SHORT_4_4_4_4_EXT:
    case GL_UNSIGNED_SHORT_5_5_5_1_EXT: return 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
    case GL_UNSIGNED_INT_8_8_8_8_EXT:
    case GL_UNSIGNED_INT_10_10_10_2_EXT: return 4;
    default: return 0;
  }
}

void load_unpack_state(PixelTransferRecord* record, GLenum format, GLenum type, const void* data,
                       const PixelStoreModes& modes) {
  describe(&record->source, record->width, format, type, data, modes);
}

void load_pack_state(PixelTransferRecord* record, GLenum format, GLenum type, void* data,
                     const PixelStoreModes& modes) {
  describe(&record->destination, record->width, format, type, data, modes);
}

void pixel_layout_src(PixelTransferRecord* record) { complete_layout(&record->source); }
void pixel_layout_dst(PixelTransferRecord* record) { complete_layout(&record->destination); }

PixelImageLayout image_layout(int width, GLenum format, GLenum type, const void* data, const PixelStoreModes& modes) {
  PixelImageLayout layout;
  describe(&layout, width, format, type, data, modes);
  complete_layout(&layout);
  return layout;
}

uint64_t image_size(int width, int height, GLenum format, GLenum type) {
  if (width <= 0 || height <= 0) return 0;
  // Far beyond any memory, yet with room for the caller to add to it.
  constexpr uint64_t too_large = uint64_t{1} << 62;
  const uint64_t row = row_bytes(width, format, type);
  // Both factors stay below 2 to the 31st, so the product stays below too_large.
  return row <= INT32_MAX ? row * height : too_large;
}

// `count` is in components, not pixels. Any size but 2 is handled as 4, so single bytes must not
// come here; `swapped` keeps them out.
void reverse_components(const void* in, void* out, size_t count, int size) {
  if (size == 2) {
    for (size_t i = 0; i < count; ++i) store_unaligned(out, i, __builtin_bswap16(load_unaligned<uint16_t>(in, i)));
  } else {
    for (size_t i = 0; i < count; ++i) store_unaligned(out, i, __builtin_bswap32(load_unaligned<uint32_t>(in, i)));
  }
}

void unpack_image_row(GLContext* gc, int width, int height, GLenum format, GLenum type, const void* data, void* out) {
  if (width <= 0 || !data) return;
  const PixelImageLayout source = image_layout(width, format, type, data, gc->pixel.unpack);
  const size_t bytes = static_cast<size_t>(row_bytes(width, format, type));
  uint8_t* to = static_cast<uint8_t*>(out);
  for (int y = 0; y < height; ++y, to += bytes) {
    if (type == GL_BITMAP) {
      // Bits may begin inside a byte, so such rows cannot be copied whole.
      unpack_bitmap_row(BitRow{source, source.row(y)}, width, to);
    } else if (source.swapped()) {
      reverse_components(source.row(y), to, size_t(width) * source.components, source.component_size);
    } else {
      std::memcpy(to, source.row(y), bytes);
    }
  }
}

}  // namespace zephrel
