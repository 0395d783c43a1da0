// Fills, reads and copies of linear pixels.
#include "raster.h"

#include <cstring>

#include "region.h"

namespace zsim {
namespace {

// The leftmost pixel of a byte is its top bit.
void fill_bits(uint8_t* row, int left, int right, bool set) {
  // Single steps run until x reaches a byte boundary with at least eight pixels left, and again
  // for the tail. From 3 to 20, pixels 3 to 7 go one at a time, 8 to 15 as one byte, and 16 to 19
  // singly.
  for (int x = left; x < right;) {
    if (x % 8 == 0 && right - x >= 8) {
      const int bytes = (right - x) / 8;
      std::memset(row + x / 8, set ? 0xFF : 0, bytes);
      x += 8 * bytes;
    } else {
      const uint8_t bit = 0x80 >> (x % 8);
      row[x / 8] = set ? row[x / 8] | bit : row[x / 8] & ~bit;
      ++x;
    }
  }
}

// The top bits are repeated below, so that full intensity stays full: five bits of 31 give 248 | 7
// = 255, and 0 stays 0.
uint32_t widen(uint32_t channel, int bits) { return channel << (8 - bits) | channel >> (2 * bits - 8); }

}  // namespace

void Raster::fill(const RECT& area, uint32_t word) const {
  const RECT part = intersection(area, bounds());
  if (is_empty(part)) return;
  if (bits == 1) {
    for (int y = part.top; y < part.bottom; ++y) fill_bits(address(0, y), part.left, part.right, word != 0);
    return;
  }
  // Only the first row is built pixel by pixel; the rows below are copies of it.
  for (int x = part.left; x < part.right; ++x) std::memcpy(address(x, part.top), &word, bits / 8);
  for (int y = part.top + 1; y < part.bottom; ++y) {
    std::memcpy(address(part.left, y), address(part.left, part.top), width_of(part) * bits / 8);
  }
}

RawPixels Raster::read(const RECT& area) const {
  RawPixels pixels{width_of(area), height_of(area), bits, {}};
  // Words start at zero, so pixels outside the bounds read as 0 and narrow pixels have clear upper
  // bytes.
  pixels.words.resize(static_cast<size_t>(pixels.width) * pixels.height);
  const RECT part = intersection(area, bounds());
  for (int y = part.top; y < part.bottom; ++y) {
    for (int x = part.left; x < part.right; ++x) {
      std::memcpy(&pixels.words[(y - area.top) * pixels.width + (x - area.left)], address(x, y), bits / 8);
    }
  }
  return pixels;
}

void Raster::copy(const RECT& area, const Raster& source, int dx, int dy) const {
  // The source's bounds are moved into this raster's coordinates. With dx = 30, a source 100 wide
  // covers columns -30 to 69 here.
  const RECT part = intersection(intersection(area, bounds()), moved(source.bounds(), -dx, -dy));
  if (is_empty(part) || bits != source.bits) return;
  for (int y = part.top; y < part.bottom; ++y) {
    std::memmove(address(part.left, y), source.address(part.left + dx, y + dy), width_of(part) * bits / 8);
  }
}

uint32_t RawPixels::rgb_at(int x, int row) const {
  const uint32_t word = at(x, row);
  // The index is shown as a grey: 0x12 becomes 0x121212.
  if (bits == 8) return word * 0x010101;
  if (bits == 16) return widen(word >> 11, 5) << 16 | widen(word >> 5 & 0x3F, 6) << 8 | widen(word & 0x1F, 5);
  return word & 0xFFFFFF;
}

}  // namespace zsim
