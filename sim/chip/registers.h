// The chip's registers and the fields in them.
#pragma once

#include <array>
#include <cstdint>

namespace zsim::chip {

// Turns raw register words into typed settings. Each field struct is built from its word alone:
// the default initialisers cut the fields out with bits() and bit(), in order of declaration, so
// `word` must stay first and a field must follow those it uses. Casting to an enum checks nothing,
// so a field can hold a value without a name, and the units that use it have to reject it.
constexpr uint32_t bits(uint32_t word, int first, int last) { return (word << (31 - last)) >> (31 - last + first); }
constexpr bool bit(uint32_t word, int number) { return bits(word, number, number); }

inline constexpr uint32_t tile_bytes = 2048;
inline constexpr uint32_t tile_row_bytes = 128;

// The fog table takes the sixteen registers 0x20 to 0x2F, four one-byte entries in each, and ends
// just before fog_control.
enum Register : uint32_t {
  palette_address = 0x18,
  texture_address = 0x1A,
  texture_format = 0x1B,
  texture_control = 0x1C,
  fog_table = 0x20,
  fog_control = 0x30,
  draw_control = 0x31,
  z_control = 0x32,
  depth_buffer = 0x33,
  colour_buffer = 0x34,
  scissor_top_left = 0x35,
  scissor_bottom_right = 0x36,
  event_tag = 0xB0,
  fill_mask = 0xD7,
};

// Every number accepted here is below 256 and so a valid index into Registers.
constexpr bool is_register(uint32_t number) {
  return (number >= palette_address && number <= texture_control) ||
         (number >= fog_table && number <= scissor_bottom_right) || number == event_tag || number == fill_mask;
}

using Registers = std::array<uint32_t, 256>;

// The numeric values matter: bit 0 stands for less, bit 1 for equal and bit 2 for greater, and
// passes() shifts them out.
enum class Compare { never, less, equal, less_equal, greater, not_equal, greater_equal, always };
enum class Cull { all, none, clockwise, counter_clockwise };

// `other` is the destination colour for the source factor, and the source colour for the destination factor.
enum class BlendFactor { zero, one, other, one_minus_other, alpha, one_minus_alpha };
enum class Environment { replace_colour = 0, replace_alpha = 1, decal = 2, modulate = 3, replace = 6 };
enum class TexelFormat { blocks = 0, palette_1555 = 2, argb_8888 = 3, argb_1555 = 4, argb_4444 = 5, palette_4444 = 7 };
enum class Filter { nearest_of_level = 0, linear_of_level = 1, trilinear = 3, nearest = 4, linear = 5 };

struct TextureFormat {
  uint32_t word;
  uint32_t log2_width = bits(word, 0, 3);
  uint32_t log2_height = bits(word, 8, 11);
  TexelFormat texels = TexelFormat(bits(word, 16, 18));
  bool latch_palette = bit(word, 31);
};

struct TextureControl {
  uint32_t word;
  Filter filter = Filter(bits(word, 0, 2));
  // Nine bits in two's complement, with bit 11 as the sign, for -256 to 255. A field of 0x1F8
  // gives 248 - 256 = -8, half a level towards the finer ones.
  int bias_sixteenths = int(bits(word, 3, 10)) - 256 * bit(word, 11);
  bool clamp = bit(word, 14);
  bool enabled = bit(word, 16);
};

struct FogControl {
  uint32_t word;
  uint32_t colour = bits(word, 0, 23);
  uint32_t range_exponent = bits(word, 24, 26);
  bool enabled = bit(word, 28);
  bool per_vertex = bit(word, 29);
};

struct DrawControl {
  uint32_t word;
  bool dither = bit(word, 0);
  Cull cull = Cull(bits(word, 2, 3));
  bool smooth = bit(word, 5);
  bool specular = bit(word, 6);
  BlendFactor destination_factor = BlendFactor(bits(word, 7, 9));
  BlendFactor source_factor = BlendFactor(bits(word, 10, 12));
  Compare alpha_function = bit(word, 17) ? Compare(bits(word, 14, 16)) : Compare::always;
  uint32_t alpha_reference = bits(word, 18, 25);
  Environment environment = Environment(bits(word, 26, 28));
};

struct ZControl {
  uint32_t word;
  bool test = bit(word, 5);
  // With the test off every pixel passes and, below, nothing is written either. Writing depth
  // unconditionally takes the test on with `always`.
  Compare function = test ? Compare(bits(word, 0, 2)) : Compare::always;
  bool colour_writes = bit(word, 3);
  bool depth_writes = test && bit(word, 4);
};

// What a register or a blit says about a colour or depth buffer.
struct BufferPlace {
  uint32_t offset;
  uint32_t tile_columns;
  uint32_t bytes_per_pixel;  // 0 for a format that does not exist

  static constexpr BufferPlace of_depth(uint32_t word) {
    return {bits(word, 0, 12) * tile_bytes, bits(word, 25, 30), bit(word, 31) ? 4u : 2u};
  }
  static constexpr BufferPlace of_colour(uint32_t word) {
    // Bit 28 wins over bit 29. The word 0x20000A05 means offset 10 * 2048 = 20480, 5 tile columns
    // and 4 bytes per pixel.
    return {bits(word, 8, 20) * tile_bytes, bits(word, 0, 6), bit(word, 28) ? 0u : bit(word, 29) ? 4u : 2u};
  }
};

// All four edges are inside.
struct Scissor {
  int left, top, right, bottom;

  explicit Scissor(const Registers& registers)
      : left(bits(registers[scissor_top_left], 0, 11)),
        top(bits(registers[scissor_top_left], 16, 27)),
        right(bits(registers[scissor_bottom_right], 0, 11)),
        bottom(bits(registers[scissor_bottom_right], 16, 27)) {}
};

}  // namespace zsim::chip
