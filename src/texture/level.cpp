// Stores into a level's memory, and reads blocks back from it.
#include "texture/level.h"

#include "gl/memory.h"

namespace zephrel {

void tex_free_level(GLContext* gc, TextureLevel& level) {
  deallocate(gc, level.allocation);
  // system_copy and software_data lie in the allocation just freed; the reset clears them with it
  // and puts fetch back to fetch_nothing.
  level = {};
}

void tex_store_level(const TextureLevel& level, const TextureFormatRow& row, const TexelRegion& region) {
  const int smallest = row.chip_code == ChipTexelFormat::blocks ? block_side : 1;
  // A block level never steps by less than a whole block. In an 8x8 footprint, a plain 2x2 level
  // is written 16 times, a 2x2 level of 4x4 blocks 4 times.
  const int across = std::max(level.width, smallest), down = std::max(level.height, smallest);
  for (int y = 0; y < int(level.layout.stored_height); y += down) {
    for (int x = 0; x < int(level.layout.stored_width); x += across) {
      row.store_region(level, row.convert, {region.rect.moved(x, y), region.data, region.row_stride});
    }
  }
}

void tex_store_bordered(const TextureLevel& level, const TexelRegion& region) {
  const size_t texel_bytes = level.format.storage->bytes;
  const uint8_t* source = region.data;
  for (int y = region.rect.y0; y < region.rect.y1; ++y, source += region.row_stride) {
    // The source row may be padded and the target row includes the border on both sides, so each
    // advances by its own stride.
    __builtin_memcpy(level.software_data + y * level.software_stride() + region.rect.x0 * texel_bytes, source,
                     region.rect.width() * texel_bytes);
  }
}

void tex_read_blocks(const TextureLevel& level, const Rect& rect, uint8_t* blocks) {
  const TextureFormatRow& row = *level.format.row;
  for (int y = rect.y0; y < rect.y1; y += block_side) {
    for (int x = rect.x0; x < rect.x1; x += block_side, blocks += sizeof(CompressedColorBlock)) {
      // The converter that stored the block also brings it back, so for block rows it must undo
      // itself.
      row.convert(level.system_copy + row.tile_offset(level.layout, x, y), blocks);
    }
  }
}

}  // namespace zephrel
