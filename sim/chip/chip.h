// The model of the ZephrelKT chip, as the kernel driver sees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace zsim {

// A colour or depth buffer, seen from the tile that a chip offset names. The machine keeps such pixels
// linearly; only textures and palettes lie in memory as the chip addresses them.
struct SurfaceView {
  uint8_t* origin;      // the top left pixel of that tile
  size_t pitch;         // bytes from one row to the next
  int width, height;    // the pixels that exist to the right of and below the origin
  int bytes_per_pixel;  // 2 or 4
  int tile_columns;     // the pitch that registers and blits must state, in units of 128 bytes
};

// What the chip is wired to.
class ChipBus {
 public:
  virtual ~ChipBus() = default;

  // The colour or depth buffer that holds the tile at this offset of video memory.
  virtual std::optional<SurfaceView> surface_at(uint32_t offset) = 0;

  // The bytes from an address to the end of the texture or palette allocation that holds it; empty when there
  // is none. An address is an offset into video memory or, with its two low bits set, a bus address in the
  // second heap.
  virtual std::span<uint8_t> memory_at(uint32_t address) = 0;

  virtual void fault(const std::string& what) = 0;
};

class Chip {
 public:
  explicit Chip(ChipBus& bus);
  ~Chip();

  // Runs one command buffer. Registers keep their values from one buffer to the next.
  void execute(std::span<const uint32_t> commands);

  // Counts the triangles of one command buffer and runs nothing.
  void discard(std::span<const uint32_t> commands);

  uint64_t triangles() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zsim
