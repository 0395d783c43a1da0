// The chip's 3D registers, and a context's copy of them.
#pragma once

#include <array>
#include <cstdint>

#include "base/field.h"
#include "base/flags.h"

namespace zephrel {

// A RegisterWritePacket: this header, then one value for each register from `first` on.
constexpr uint32_t register_write_header(uint32_t first, uint32_t count) { return 0x96000000 | count << 16 | first; }

// The control word that precedes every emission of registers.
inline constexpr uint32_t begin_registers = 0xC0010000;

// A command that does nothing, and so ends a run of vertex packets.
inline constexpr uint32_t no_operation = 0xC0000000;

// Which bits of a word a blit writes.
struct BlitWriteMask {
  static constexpr uint32_t number = 0xD7;
  static constexpr uint32_t all = 0xFFFFFFFF;
};

struct PaletteAddress {
  static constexpr uint32_t number = 0x18;
};

struct TextureAddress {
  static constexpr uint32_t number = 0x1A;
};

struct TextureFormat {
  static constexpr uint32_t number = 0x1B;
  static constexpr Field log2_width{0, 4}, log2_height{8, 4}, texel_format{16, 3}, load_palette{31, 1};
};

struct TextureControl {
  static constexpr uint32_t number = 0x1C;
  static constexpr Field filter{0, 3}, lod_bias{3, 9}, clamp{14, 1}, enable{16, 1};
};

struct FogTable {
  static constexpr uint32_t number = 0x20;
  static constexpr int entries = 64;
};

struct FogControl {
  static constexpr uint32_t number = 0x30;
  static constexpr Field color{0, 24}, range_exponent{24, 3}, enable{28, 1}, per_vertex{29, 1};
};

struct DrawControl {
  static constexpr uint32_t number = 0x31;
  static constexpr Field dither{0, 1}, cull{2, 2}, smooth{5, 1}, separate_specular{6, 1}, blend_dst{7, 3},
      blend_src{10, 3}, alpha_function{14, 3}, alpha_test{17, 1}, alpha_reference{18, 8}, texture_env{26, 3},
      depth_test{30, 1};
};

struct ZControl {
  static constexpr uint32_t number = 0x32;
  static constexpr Field function{0, 3}, color_writes{3, 1}, depth_writes{4, 1}, test{5, 1}, alpha_test{16, 1};
};

struct DepthBufferRegister {
  static constexpr uint32_t number = 0x33;
  static constexpr Field first_tile{0, 13}, tile_columns{25, 6}, is_32_bit{31, 1};
};

struct ColorBufferRegister {
  static constexpr uint32_t number = 0x34;
  static constexpr Field tile_columns{0, 7}, first_tile{8, 13}, format{28, 2};
};

// The top left pixel, and in the next register the bottom right one.
struct ScissorCorner {
  static constexpr uint32_t number = 0x35;
  static constexpr Field x{0, 12}, y{16, 12};
};

enum class RegisterDirty : uint32_t {
  texture_format = 0x1,
  texture_address = 0x2,
  palette_address = 0x4,
  texture_control = 0x10,
  texture_block = 0x1F,
  fog_table = 0x20,
  fog = 0x40,
  draw_control = 0x80,
  z_control = 0x100,
  depth_buffer = 0x200,
  color_buffer = 0x400,
  scissor = 0x1800,
  all = 0x1FFF,
};
using RegisterDirtyBits = Flags<RegisterDirty>;

struct RegisterImage {
  RegisterDirtyBits dirty;
  uint32_t palette_address = 0;
  uint32_t texture_address = 0;
  uint32_t texture_format = 0x180000;
  uint32_t texture_control = 0x180040;
  std::array<uint8_t, FogTable::entries> fog_table{};
  uint32_t fog = 0;
  uint32_t draw_control = 0x20000004;
  uint32_t z_control = ZControl::color_writes(1);
  uint32_t depth_buffer = 0;
  uint32_t color_buffer = 0;
  uint32_t scissor_top_left = 0;
  uint32_t scissor_bottom_right = 0;

  // Stores one of the registers above; it is emitted only when it has changed.
  void update(uint32_t& reg, uint32_t value, RegisterDirty bit) {
    if (reg == value) return;
    reg = value;
    dirty |= bit;
  }
};

}  // namespace zephrel
