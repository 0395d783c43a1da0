// Places buffers in video memory and turns the chip's offsets back into them.
#include "kernel/video_memory.h"

namespace zsim {
namespace {

// What a surface word can hold: an offset of 24 bits and six bits of tile columns.
constexpr uint32_t surface_offset_limit = 1 << 24, most_tile_columns = 63;
// The word packs three fields: these marks fill the top two bits, the tile columns sit in bits 24
// to 29 and the offset in the 24 bits below.
constexpr uint32_t surface_word_16_bits = 0x80000000, surface_word_32_bits = 0xC0000000;

// The highest window, and the rows that its place within a tile can add.
constexpr uint32_t most_rows = 2048 + 2 * tile_rows;

constexpr uint32_t bus_address_mark = 3;

// Both limits protect surface_word: a 64th tile column would spill into the depth marks. The depth
// is checked first, since the division by bits / 8 needs at least one byte per pixel.
bool is_addressable(uint32_t width, uint32_t height, int bits) {
  if (bits != 8 && bits != 16 && bits != 32) return false;
  return width >= 1 && width <= most_tile_columns * tile_row_bytes / (bits / 8) && height >= 1 && height <= most_rows;
}

PixelBuffer describe(PixelBuffer::Use use, int width, int height, int bits) {
  return {use, 0, {nullptr, linear_pitch, width, height, bits}, nullptr, nullptr};
}

}  // namespace

int PixelBuffer::tile_columns() const { return (raster.width * raster.bits / 8 + tile_row_bytes - 1) / tile_row_bytes; }

uint32_t PixelBuffer::size_in_tiles() const { return tile_columns() * ((raster.height + tile_rows - 1) / tile_rows); }

// The fields cannot overlap, for is_addressable bounds the columns and the heap was asked for an
// offset below the limit. A 32-bit buffer of 5 columns at 0x100000 gives 0xC5100000.
uint32_t PixelBuffer::surface_word() const {
  return (raster.bits == 32 ? surface_word_32_bits : surface_word_16_bits) | tile_columns() << 24 | offset;
}

VideoMemory::VideoMemory(uint32_t local_bytes, uint32_t second_heap_bytes)
    : local_(local_bytes),
      second_(second_heap_bytes),
      depth_aperture_(most_rows * linear_pitch, Mapping::Kind::aperture) {
  // This entry has to stay for good: screen() looks it up unconditionally, and surface_at counts
  // on some buffer starting at or below any offset. Its memory is made for the largest mode, so
  // set_mode need not replace it.
  PixelBuffer& screen = buffers_[0];
  screen.memory = std::make_unique<Mapping>(most_rows * linear_pitch, Mapping::Kind::showable);
  screen.view = std::make_unique<LockView>(*screen.memory);
}

bool VideoMemory::set_mode(const DisplayMode& mode) {
  if (!is_addressable(mode.width, mode.height, mode.bits)) return false;
  PixelBuffer wanted = describe(PixelBuffer::Use::color, mode.width, mode.height, mode.bits);
  // Nothing of the screen's record changes before this succeeds, so a refused mode leaves the old
  // raster standing.
  if (!local_.reserve_start(wanted.size_in_tiles() * tile_bytes)) return false;
  PixelBuffer& screen = buffers_.at(0);
  screen.memory->clear();
  screen.raster = wanted.raster;
  // The raster from describe has a null origin, so the copy above has just wiped the address.
  screen.raster.origin = screen.memory->bytes();
  return true;
}

PixelBuffer* VideoMemory::allocate_buffer(PixelBuffer::Use use, uint32_t width, uint32_t height, int bits) {
  if (!is_addressable(width, height, bits)) return nullptr;
  PixelBuffer buffer = describe(use, width, height, bits);
  const uint32_t offset = local_.allocate_tiles(buffer.size_in_tiles() * tile_bytes, surface_offset_limit);
  // Offset 0 belongs to the screen, which leaves it free to mean failure here.
  if (offset == 0) return nullptr;
  buffer.offset = offset;
  buffer.memory = std::make_unique<Mapping>(height * linear_pitch, Mapping::Kind::showable);
  if (use == PixelBuffer::Use::color) buffer.view = std::make_unique<LockView>(*buffer.memory);
  buffer.raster.origin = buffer.memory->bytes();
  // A map never moves its elements, so the pointer stays good until free_buffer erases the entry.
  return &(buffers_[offset] = std::move(buffer));
}

void VideoMemory::free_buffer(uint32_t offset) {
  // The aperture must let go before the mapping is destroyed. For an unknown offset while nothing
  // is shown, both sides are null and the call returns at once.
  if (shown_depth_buffer_ == buffer_at_offset(offset)) show_depth_buffer(nullptr);
  buffers_.erase(offset);
  local_.free(offset);
}

PixelBuffer* VideoMemory::buffer_at_offset(uint32_t offset) {
  const auto found = buffers_.find(offset);
  return found == buffers_.end() ? nullptr : &found->second;
}

PixelBuffer* VideoMemory::buffer_holding_address(uint32_t linear_address) {
  for (auto& [offset, buffer] : buffers_) {
    if (buffer.memory->holds(linear_address) || (buffer.view && buffer.view->holds(linear_address))) return &buffer;
  }
  return nullptr;
}

void VideoMemory::show_depth_buffer(const PixelBuffer* buffer) {
  if (buffer == shown_depth_buffer_) return;
  depth_aperture_.show(buffer ? buffer->memory.get() : nullptr);
  shown_depth_buffer_ = buffer;
}

std::optional<SurfaceView> VideoMemory::surface_at(uint32_t offset) const {
  // Finds the last buffer that starts at or below the offset. The offset may still lie past its
  // end, which the tile count tells below.
  const PixelBuffer& buffer = std::prev(buffers_.upper_bound(offset))->second;
  const Raster& raster = buffer.raster;
  const uint32_t tile = (offset - buffer.offset) / tile_bytes;
  if (offset % tile_bytes != 0 || tile >= buffer.size_in_tiles() || raster.bits == 8) return std::nullopt;
  const int bytes_per_pixel = raster.bits / 8, columns = buffer.tile_columns();
  // Tiles run row by row: with 5 columns, tile 12 is in column 2 of tile row 2. Bytes across are
  // then turned into pixels.
  const int x = tile % columns * tile_row_bytes / bytes_per_pixel, y = tile / columns * tile_rows;
  return SurfaceView{raster.address(x, y), linear_pitch, raster.width - x, raster.height - y, bytes_per_pixel, columns};
}

std::span<uint8_t> VideoMemory::memory_at(uint32_t address) const {
  // Both low bits set mark an address in the second heap. 0xE0001003 loses its mark and the base,
  // and becomes offset 0x1000 there.
  if ((address & bus_address_mark) != bus_address_mark) return local_.bytes_at(address);
  return second_.bytes_at((address & ~bus_address_mark) - second_heap_bus_address);
}

}  // namespace zsim
