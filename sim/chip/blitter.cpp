// The fill blit and the host blit.
#include "chip/blitter.h"

#include "chip/surface.h"
#include "chip/texture_layout.h"

namespace zsim::chip {
namespace {

// Decodes the header of a blit packet into a rectangle and writes its pixels. Both blits build a
// Destination first, whose constructor refuses unknown formats, so the code after it can rely on
// two or four bytes per pixel. A fill then changes masked bits through a Surface, while a host
// blit computes each texel's address in a texture or palette itself. A failure part of the way
// through leaves the pixels written so far.
struct Destination {
  Destination(uint32_t offset, uint32_t format, uint32_t position, uint32_t size)
      : offset(offset),
        pitch(bits(format, 0, 15)),
        bytes(bits(format, 16, 23) / 8),
        tiled(bits(format, 24, 27) != 0),
        x(bits(position, 0, 15)),
        y(bits(position, 16, 31)),
        width(bits(size, 0, 15)),
        height(bits(size, 16, 31)) {
    // The low byte is the bits per pixel and the digit above it tells tiled from linear: 0x1320 is
    // 32 bits, so 4 bytes, and its 3 means tiled.
    constexpr uint32_t linear_16 = 0x1010, linear_32 = 0x1020, tiled_16 = 0x1210, tiled_32 = 0x1320;
    const uint32_t kind = bits(format, 16, 31);
    if (kind != linear_16 && kind != linear_32 && kind != tiled_16 && kind != tiled_32) {
      fail("unknown blit format", format);
    }
  }

  // Word 3 of a fill is the colour, so position and size lie one word later than in a host blit.
  static Destination of_fill(std::span<const uint32_t> p) { return {p[1], p[2], p[4], p[5]}; }
  static Destination of_host(std::span<const uint32_t> p) { return {p[1], p[2], p[3], p[4]}; }

  // Each row starts on a new word: three texels of 2 bytes are 6 bytes and take 2 words.
  uint32_t row_words() const { return (width * bytes + 3) / 4; }

  uint32_t offset, pitch, bytes;
  bool tiled;
  uint32_t x, y, width, height;
};

}  // namespace

void fill_blit(ChipBus& bus, std::span<const uint32_t> packet, uint32_t mask) {
  const Destination to = Destination::of_fill(packet);
  if (!to.tiled) fail("fill of a buffer that is not tiled", packet[2]);
  // An empty fill ends before the surface is looked up, but after its format was checked.
  if (to.width == 0 || to.height == 0) return;

  // The packet states the pitch in pixels and the surface wants whole tile columns, so it is
  // rounded up.
  const Surface surface(bus, {to.offset, (to.pitch * to.bytes + tile_row_bytes - 1) / tile_row_bytes, to.bytes});
  const uint32_t value = packet[3] & mask;
  for (uint32_t row = 0; row < to.height; ++row) {
    uint8_t* pixel = surface.run(to.x, to.y + row, to.width);
    for (uint32_t i = 0; i < to.width; ++i, pixel += to.bytes) {
      store(pixel, to.bytes, (load(pixel, to.bytes) & ~mask) | value);
    }
  }
}

// Needs only the five header words, so it can size a packet before its texels are known to be
// there.
uint64_t host_blit_data_words(std::span<const uint32_t> header) {
  const Destination to = Destination::of_host(header);
  return uint64_t{to.row_words()} * to.height;
}

void host_blit(ChipBus& bus, std::span<const uint32_t> packet) {
  const Destination to = Destination::of_host(packet);
  if (to.offset % 4) fail("blit to an address that is not in video memory", to.offset);
  const std::span<uint8_t> memory = bus.memory_at(to.offset);
  const Tiling tiling{to.bytes * 8};

  for (uint32_t row = 0; row < to.height; ++row) {
    // Found anew for each row, which skips the padding at the end of the row before.
    const auto* texel = reinterpret_cast<const uint8_t*>(packet.data() + host_blit_header_words + row * to.row_words());
    const uint32_t y = to.y + row;
    for (uint32_t x = to.x; x < to.x + to.width; ++x, texel += to.bytes) {
      // The pitch counts texels: with a pitch of 64 and 2 bytes each, column 3 of row 2 is at (128
      // + 3) * 2 = 262. The product needs 64 bits, as a large row times a large pitch exceeds 32.
      const uint64_t at = to.tiled ? tiling.offset(to.pitch, x, y) : (uint64_t{y} * to.pitch + x) * to.bytes;
      if (at + to.bytes > memory.size()) fail("blit outside its allocation", to.offset);
      std::memcpy(&memory[at], texel, to.bytes);
    }
  }
}

}  // namespace zsim::chip
