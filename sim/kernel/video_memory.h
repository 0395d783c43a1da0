// Video memory: the screen, colour and depth buffers, and the two heaps.
#pragma once

#include <map>
#include <memory>
#include <optional>

#include "chip/chip.h"
#include "kernel/heap.h"
#include "kernel/lock_view.h"
#include "raster.h"

namespace zsim {

constexpr uint32_t linear_pitch = 8192;  // of every buffer, as the processor sees it
constexpr uint32_t second_heap_bus_address = 0xE0000000;

// To the chip a run of tiles at an offset, to the processor linear rows. The pixels are kept once, linearly.
struct PixelBuffer {
  enum class Use { color, depth };

  Use use;
  uint32_t offset;
  Raster raster;
  std::unique_ptr<Mapping> memory;
  std::unique_ptr<LockView> view;  // of a colour buffer, for DirectDraw's locks

  int tile_columns() const;
  uint32_t size_in_tiles() const;

  // Its entry in the surface table.
  uint32_t surface_word() const;
};

class VideoMemory {
 public:
  VideoMemory(uint32_t local_bytes, uint32_t second_heap_bytes);

  Heap& local_heap() { return local_; }
  Heap& second_heap() { return second_; }
  uint32_t bytes_in_use() const { return local_.bytes_in_use() + second_.bytes_in_use(); }  // not the screen

  // The screen is the buffer at offset 0, and keeps its linear address in every mode.
  bool set_mode(const DisplayMode& mode);
  DisplayMode mode() const { return {screen().width, screen().height, screen().bits}; }
  const Raster& screen() const { return buffers_.at(0).raster; }

  // Null when there is no room, or the chip could not address such a buffer.
  PixelBuffer* allocate_buffer(PixelBuffer::Use use, uint32_t width, uint32_t height, int bits);
  void free_buffer(uint32_t offset);

  // Null when there is none. A colour buffer also holds the addresses of its locks, open or closed.
  PixelBuffer* buffer_at_offset(uint32_t offset);
  PixelBuffer* buffer_holding_address(uint32_t linear_address);

  uint32_t depth_aperture() const { return depth_aperture_.address(); }
  const PixelBuffer* shown_depth_buffer() const { return shown_depth_buffer_; }
  void show_depth_buffer(const PixelBuffer* buffer);

  // The chip's side; see ChipBus.
  std::optional<SurfaceView> surface_at(uint32_t offset) const;
  std::span<uint8_t> memory_at(uint32_t address) const;

 private:
  Heap local_, second_;
  std::map<uint32_t, PixelBuffer> buffers_;  // by offset
  Mapping depth_aperture_;
  const PixelBuffer* shown_depth_buffer_ = nullptr;
};

}  // namespace zsim
