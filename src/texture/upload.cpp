// Host blits. They travel in the command stream, so the processor need not wait for the drawing before them.
#include "texture/upload.h"

#include "base/field.h"
#include "chip/chip.h"
#include "chip/command_buffer.h"
#include "texture/residency.h"

namespace zephrel {
namespace {

// The header; the rows of texels follow, each padded to whole words.
struct BlitPacket {
  static constexpr uint32_t host_to_screen = 0x4BCC0C40;
  static constexpr Field pitch{0, 16}, bits{16, 8}, tiling{24, 4}, valid{28, 1};
  static constexpr Field low{0, 16}, high{16, 16};
  static constexpr uint32_t linear = 0, tiled_16 = 2, tiled_32 = 3;

  uint32_t command, destination, format, position, size;
};
static_assert(sizeof(BlitPacket) == 20);
constexpr size_t header_words = sizeof(BlitPacket) / 4;

struct BlitTarget {
  uint32_t address;  // the processor's
  uint32_t tiling, bits, pitch;
};

uint8_t* tex_write_blit_header(const GLContext* gc, uint32_t* packet, const BlitTarget& target, const Rect& rect) {
  using P = BlitPacket;
  store_unaligned(packet, 0,
                  P{P::host_to_screen, target.address - gc->device.frame_buffer_base,
                    P::valid(1) | P::tiling(target.tiling) | P::bits(target.bits) | P::pitch(target.pitch),
                    P::high(rect.y0) | P::low(rect.x0), P::high(rect.height()) | P::low(rect.width())});
  return reinterpret_cast<uint8_t*>(packet + header_words);
}

// Sends a rectangle in as few packets as the command buffer allows; `fill(y, out)` writes the texels of row y.
// False, with nothing sent, when not even one row fits.
template <class Fill>
bool blit_rows(GLContext* gc, const BlitTarget& target, const Rect& rect, Fill fill) {
  const size_t row_words = (rect.width() * target.bits + 31) / 32;
  const size_t capacity = gc->device.commands.end - gc->device.commands.start;
  if (header_words + row_words >= capacity) return false;
  const int rows_per_packet = int((capacity - header_words - 1) / row_words);

  for (int top = rect.y0; top < rect.y1; top += rows_per_packet) {
    const Rect part{rect.x0, top, rect.x1, std::min(top + rows_per_packet, rect.y1)};
    const size_t words = header_words + part.height() * row_words;
    uint8_t* out = tex_write_blit_header(gc, cmd_buffer_reserve(gc, words), target, part);
    gc->device.commands.carries_blits = true;
    for (int y = part.y0; y < part.y1; ++y, out += 4 * row_words) {
      store_unaligned<uint32_t>(out, row_words - 1, 0);
      fill(y, out);
    }
    cmd_buffer_advance(gc, words);
  }
  return true;
}

// The blitter has no 8-bit texels, so those go in pairs.
bool blit_bytes(GLContext* gc, uint32_t address, const void* bytes, uint32_t bits, uint32_t width, uint32_t height) {
  const uint32_t row_bytes = width * bits / 8, unit_bits = std::max(bits, 16u), units = row_bytes * 8 / unit_bits;
  return blit_rows(gc, {address, BlitPacket::linear, unit_bits, units}, {0, 0, int(units), int(height)},
                   [&](int y, uint8_t* out) {
                     __builtin_memcpy(out, static_cast<const uint8_t*>(bytes) + y * row_bytes, row_bytes);
                   });
}

bool tex_blit_system_copy(GLContext* gc, const TextureObject& texture, const TextureLevel& level) {
  const TiledTextureLayout& layout = level.layout;
  bool sent = true;
  for_each_place(texture, level, [&](uint32_t offset) {
    sent = sent && blit_bytes(gc, texture.video.address + offset, level.system_copy, layout.bits, layout.stored_width,
                              layout.stored_height);
  });
  return sent;
}

// The blitter tiles 16-bit and 32-bit texels itself, but only in the normal placement, and it repeats nothing.
bool blitter_can_tile(const TextureLevel& level) {
  return level.layout.bits >= 16 && level.layout.placement == Placement::normal && level.height >= int(stripe_rows);
}

bool blit_region(GLContext* gc, const TextureObject& texture, const TextureLevel& level, const TextureFormatRow& row,
                 const TexelRegion& region) {
  const BlitTarget target{texture.video.address + level.video_offset,
                          row.bits == 32 ? BlitPacket::tiled_32 : BlitPacket::tiled_16, row.bits,
                          level.layout.stored_width};
  return blit_rows(gc, target, region.rect, [&](int y, uint8_t* out) {
    const uint8_t* source = region.data + (y - region.rect.y0) * region.row_stride;
    for (int x = region.rect.x0; x < region.rect.x1; ++x, out += row.bits / 8) source = row.convert(source, out);
  });
}

// Blits reach only the local heap, and are dropped while the hardware is away.
bool blits_reach(const GLContext* gc, const VideoBlock& block) {
  return block.residency == Residency::local && hardware_enabled && !gc->device.commands.dropping;
}

}  // namespace

void tex_upload_level(GLContext* gc, TextureObject* texture, int level_index, const TextureFormatRow& row,
                      const TexelRegion& region) {
  const TextureLevel& level = texture->levels[level_index];
  if (level_index < texture->resident_levels && !blits_reach(gc, texture->video)) texture_make_nonresident(gc, texture);
  // Whatever goes to video memory too, the system copy keeps: a blit may yet be dropped with its command buffer.
  tex_store_level(level, row, region);
  if (level_index >= texture->resident_levels) return;

  // The chip is told of changed texels by being given their address again.
  gc->device.registers.dirty |= RegisterDirty::texture_address;
  // A whole level goes as it now lies in the system copy, which costs less than converting it again.
  const bool whole_level = region.rect == Rect{0, 0, level.width, level.height};
  if (blitter_can_tile(level) && !whole_level && blit_region(gc, *texture, level, row, region)) return;
  if (level.format.has_blocks() || !tex_blit_system_copy(gc, *texture, level)) {
    texture_reload_level(gc, *texture, level_index);
  }
}

void tex_upload_palette(GLContext* gc, TextureObject* owner) {
  const Palette& palette = owner->palette;
  if (!palette.video) return;
  if (!blits_reach(gc, palette.video) ||
      !blit_bytes(gc, palette.video.address, palette.chip->entries, 16, chip_palette_entries, 1)) {
    texture_make_nonresident(gc, owner);
  }
}

}  // namespace zephrel
