// Where texels lie in memory; docs/chip-textures.md has the rules.
#pragma once

#include <array>
#include <cstdint>

namespace zsim::chip {

// The tiles of one texel size. For 4 bits, an offset is that of the texel's block.
struct Tiling {
  uint32_t texel_bits;
  uint32_t log2_width = texel_bits == 32 ? 5 : 6;
  uint32_t log2_height = texel_bits >= 16 ? 4 : texel_bits == 8 ? 5 : 6;

  uint32_t offset(uint32_t pitch, uint32_t x, uint32_t y) const;
};

class LevelLayout {
 public:
  LevelLayout() = default;
  LevelLayout(uint32_t texel_bits, uint32_t log2_width, uint32_t log2_height, bool first_level);

  uint32_t log2_width() const { return log2_width_; }
  uint32_t log2_height() const { return log2_height_; }
  bool small() const { return placement_ == Placement::small; }
  uint32_t size() const;
  uint32_t offset(uint32_t x, uint32_t y) const;

 private:
  enum class Placement { small, narrow, doubled, folded, normal };

  Tiling tiling_{};
  uint32_t log2_width_ = 0, log2_height_ = 0;
  uint32_t log2_stored_width_ = 0, log2_stored_height_ = 0;
  Placement placement_ = Placement::small;
};

// All the levels of a texture, down to 1 x 1.
struct MipmapChain {
  static constexpr uint32_t max_levels = 12;

  struct Level {
    LevelLayout layout;
    uint32_t start;
  };

  MipmapChain(uint32_t texel_bits, uint32_t log2_width, uint32_t log2_height);

  std::array<Level, max_levels> levels;
  uint32_t last;
};

}  // namespace zsim::chip
