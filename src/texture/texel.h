// The chip's texel encodings, and the four bytes that software sees of a texel.
#pragma once

#include <cstdint>

namespace zephrel {

struct Texel {
  uint8_t red, green, blue, alpha;

  friend constexpr bool operator==(Texel, Texel) = default;
};
static_assert(sizeof(Texel) == 4, "an array of texels is an RGBA image of unsigned bytes");

// The format codes of texture register 0x1B.
enum class ChipTexelFormat : uint8_t {
  blocks = 0,
  index_1555 = 2,
  argb8888 = 3,
  argb1555 = 4,
  argb4444 = 5,
  index_4444 = 7,
};

constexpr int chip_palette_entries = 256;

struct ChipPalette {
  uint16_t entries[chip_palette_entries];
  ChipTexelFormat code;  // index_1555 or index_4444
};

// What a fetch needs besides the level. Contexts that share a texture may look it up in different palettes.
struct FetchState {
  const ChipPalette* palette;
  Texel border;
};

// Widens a field to 8 bits as the chip does, by repeating its top bits.
constexpr uint8_t widen_field(uint32_t value, uint32_t bits) {
  return static_cast<uint8_t>(value << (8 - bits) | value >> (2 * bits - 8));
}

}  // namespace zephrel
