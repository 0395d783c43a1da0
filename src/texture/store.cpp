// Allocation of levels, and the stores of images, sub-images and copies.
#include "texture/store.h"

#include <bit>

#include "gl/memory.h"
#include "texture/residency.h"
#include "texture/upload.h"

namespace zephrel {
namespace {

// A level of zeros; false, with the error recorded, when there is no memory for it.
bool tex_alloc_level_storage(GLContext* gc, const LevelSpec& spec, const FormatChoice& format, TextureLevel& level) {
  // The sizes must be nonzero powers of two, for counting trailing zeros gives the logarithm only
  // then: 64 gives 6. Assigning the whole struct also clears every field not named here.
  level = {.width = spec.width,
           .height = spec.height,
           .border = spec.border,
           .log2_width = std::countr_zero(unsigned(spec.width)),
           .log2_height = std::countr_zero(unsigned(spec.height)),
           .width_f = float(spec.width),
           .height_f = float(spec.height),
           .requested_format = spec.internal_format,
           .stored_format = stored_internal_format(spec.internal_format),
           .format = format,
           .fetch = format.row ? format.row->fetch : format.storage->fetch_bordered};
  // A format with a row gets a tiled system copy that can go to video memory; one without gets
  // plain software data. `allocation` is kept apart from `system_copy` because the aligned address
  // need not be the one that was allocated.
  if (format.row) {
    level.layout = TiledTextureLayout::of(spec.width, spec.height, format.row->bits, spec.index == 0);
    level.system_copy = static_cast<uint8_t*>(alloc_aligned32(gc, level.layout.bytes(), &level.allocation));
  } else {
    level.allocation = level.software_data = allocate<uint8_t>(gc, level.software_stride() * level.full_height());
  }
  if (level.system_copy || level.software_data) return true;
  gl_record_error(GL_OUT_OF_MEMORY);
  return false;
}

// Puts a finished level in place and takes over its memory; the old level is freed. The whole
// texture leaves video memory first, since the offsets and the count of its levels may change with
// the new one.
void replace_level(GLContext* gc, TextureObject* texture, int index, const TextureLevel& level) {
  const TextureLock lock{gc};
  texture_make_nonresident(gc, texture);
  tex_free_level(gc, texture->levels[index]);
  texture->levels[index] = level;
  // New contents deserve a new attempt at residency, even if the last one found no room.
  texture->residency_failed = false;
  check_texture_complete(texture);
  // Needed although texture_make_nonresident marks the texture too, because that returns early for
  // one without video memory.
  texture->mark_changed();
  invalidate_texture(gc);
}

// Describes part of a staged image as a client image. The row length stays that of the whole image
// and the skips lead to the part: columns 5 to 20 of a 20 wide image become a skip of 5 and a
// width of 15. The rows must be tight, as stage_frame_buffer makes them. Transfer is off because
// the texels are already in the storage format.
ClientImage image_of(const StagedImage& staged, const TextureFormatRecord& record, int width, const Rect& part) {
  const PixelStoreModes modes{.row_length = width, .skip_rows = part.y0, .skip_pixels = part.x0, .alignment = 1};
  return {record.storage_format, GL_UNSIGNED_BYTE, staged.data(), part.width(), part.height(), modes, false};
}

// The whole blocks that a rectangle touches, as far as the level goes.
Rect block_bounds(const Rect& rect, const LevelSpec& level) {
  // The mask works only for a side that is a power of two. With a side of 4, columns 5 to 7 widen
  // to 4 to 8, but in a level 2 wide, columns 0 to 1 widen only to 0 to 2. Widening a result again
  // changes nothing, which tex_store_sub_image relies on.
  constexpr int mask = block_side - 1;
  return {rect.x0 & ~mask, rect.y0 & ~mask, std::min((rect.x1 + mask) & ~mask, level.width),
          std::min((rect.y1 + mask) & ~mask, level.height)};
}

// Another thread may have given the level a new image since the snapshot. That one then counts as the later.
bool still_matches(const TextureObject& texture, const LevelSnapshot& snapshot) {
  // The caller must hold a lock, and keep it until it has finished with the level; otherwise the
  // answer may be out of date at once.
  const TextureLevel& level = texture.levels[snapshot.spec.index];
  return level.width == snapshot.spec.width && level.height == snapshot.spec.height && level.format == snapshot.format;
}

void store_staged(GLContext* gc, TextureObject* texture, const LevelSnapshot& level, const Rect& rect,
                  const StagedImage& staged) {
  const TextureLock lock{gc};
  if (!still_matches(*texture, level)) return;
  // A level with a border is kept as software data, so there is no row to ask for and nothing to
  // upload.
  if (level.spec.border != 0) return tex_store_bordered(texture->levels[level.spec.index], staged.region(rect));

  tex_upload_level(gc, texture, level.spec.index, staged.row(), staged.region(rect));
  // A texture that has been changed once will be again, so it goes where blits can reach it.
  if (texture->complete && !texture->residency_failed) {
    // This does nothing for a texture that already has video memory. After a failure it is not
    // tried again for each sub-image, which would evict other textures in vain; replace_level
    // clears the flag.
    texture_make_resident(gc, texture, level.format.has_blocks() ? HeapChoice::either : HeapChoice::local_only);
  }
  invalidate_texture(gc);
}

// Decodes a rectangle of whole blocks.
bool read_block_texels(GLContext* gc, const TextureObject& texture, const LevelSnapshot& level, const Rect& rect,
                       uint8_t* blocks, Texel* texels) {
  // The lock ends with this function, so store_staged compares the level with the snapshot once
  // more before it writes.
  const TextureLock lock{gc};
  if (!still_matches(texture, level)) return false;
  tex_read_blocks(texture.levels[level.spec.index], rect, blocks);
  decompress_texture_image(BlockKind::color, blocks, rect.width(), rect.height(), texels);
  return true;
}

// A rectangle that cuts through blocks is laid over their present texels, and they are encoded again.
void tex_store_sub_image_compressed(GLContext* gc, TextureObject* texture, const LevelSnapshot& level, const Rect& rect,
                                    const ClientImage& image) {
  // With blocks of side 4 in an 8 by 8 level, columns 5 to 7 and rows 1 to 3 give bounds of
  // columns 4 to 8 and rows 0 to 4. The texels around the rectangle are thus decoded and encoded
  // again along with it.
  const Rect bounds = block_bounds(rect, level.spec);
  const int width = bounds.width(), height = bounds.height();
  const TemporaryArray<uint8_t> blocks{gc, size_t(block_image_bytes(BlockKind::color, width, height))};
  const TemporaryArray<Texel> texels{gc, size_t(width * height)};
  if (!blocks || !texels) return gl_record_error(GL_OUT_OF_MEMORY);
  StagedImage patch{gc};
  // The patch is converted before read_block_texels takes the lock, so that other contexts do not
  // wait for the conversion.
  if (!patch.stage_bytes(image, *byte_record_of(GL_RGBA))) return;
  if (!read_block_texels(gc, *texture, level, bounds, blocks.get(), texels.get())) return;

  // In the example above the patch's first row lands at texel 1 * 4 + 1 = 5 and its second at 9.
  // The patch may still lie in the application's memory, so its rows are stepped by its own
  // stride.
  for (int y = 0; y < rect.height(); ++y) {
    __builtin_memcpy(texels.get() + (rect.y0 - bounds.y0 + y) * width + rect.x0 - bounds.x0,
                     patch.data() + y * patch.row_stride(), rect.width() * sizeof(Texel));
  }
  // The bounds are whole blocks, so this call goes straight to staging and does not come back
  // here. Transfer is off, as the patch has been through it already.
  tex_store_sub_image(gc, texture, level, bounds,
                      {GL_RGBA, GL_UNSIGNED_BYTE, texels.get(), width, height, tight_store_modes, false});
}

}  // namespace

// Returns copies, so the caller can convert its image without a lock. The level may change
// meanwhile, which still_matches finds out later.
LevelSnapshot snapshot_level(const TextureObject& texture, int index) {
  const SharedObjectsLock lock;
  const TextureLevel& level = texture.levels[index];
  return {{index, level.requested_format, level.width, level.height, level.border}, level.format};
}

// For a width of 64 and a border of 1, a 1D image covers columns 0 to 66 of row 1 alone, while a
// 2D image 32 high covers 66 by 34 texels from the corner.
Rect image_rect(const TextureObject& texture, const LevelSpec& spec) {
  const int width = spec.width + 2 * spec.border;
  if (texture.dimensions() == 1) return {0, spec.border, width, spec.border + 1};
  return {0, 0, width, spec.height + 2 * spec.border};
}

// The level is built in a local variable, without a lock, and replace_level then swaps it in, so a
// failure before that leaves the texture untouched. An empty size skips the building and puts an
// empty level in place of the old one.
bool tex_store_image(GLContext* gc, TextureObject* texture, const LevelSpec& spec, const ClientImage& image) {
  TextureLevel level;
  if (!spec.empty()) {
    const FormatChoice format = choose_texture_format(gc->device.flags, spec.internal_format, spec.border);
    StagedImage staged{gc};
    if (image.pixels && !staged.stage_for_level(image, format)) return false;
    if (!tex_alloc_level_storage(gc, spec, format, level)) return false;
    const TexelRegion region = staged.region(image_rect(*texture, spec));
    // Null pixels leave the level at zeros. row() may be called only where the format has a row.
    if (image.pixels && format.row) tex_store_level(level, staged.row(), region);
    if (image.pixels && !format.row) tex_store_bordered(level, region);
  }
  replace_level(gc, texture, spec.index, level);
  return true;
}

void tex_store_copy_image(GLContext* gc, TextureObject* texture, const LevelSpec& spec, int x, int y) {
  const TextureFormatRecord& record =
      *choose_texture_format(gc->device.flags, spec.internal_format, spec.border).storage;
  const Rect whole = image_rect(*texture, spec);
  StagedImage copy{gc};
  Rect visible;
  if (!copy.stage_frame_buffer(x, y, whole.width(), whole.height(), record, &visible)) return;
  // The whole image is stored, with zeros where the read fell outside the window. The staged rows
  // count from 0, so the middle row of a bordered 1D image, rows 1 to 2, is moved back to 0 to 1.
  tex_store_image(gc, texture, spec, image_of(copy, record, whole.width(), whole.moved(0, -whole.y0)));
}

void tex_store_sub_image(GLContext* gc, TextureObject* texture, const LevelSnapshot& level, const Rect& rect,
                         const ClientImage& image) {
  if (rect.empty() || !image.pixels) return;
  // Only a rectangle that covers whole blocks, or runs to the level's edge, can be encoded without
  // regard to the present texels.
  if (level.format.has_blocks() && block_bounds(rect, level.spec) != rect) {
    return tex_store_sub_image_compressed(gc, texture, level, rect, image);
  }
  StagedImage staged{gc};
  if (staged.stage_for_level(image, level.format)) store_staged(gc, texture, level, rect, staged);
}

void tex_store_copy_sub_image(GLContext* gc, TextureObject* texture, const LevelSnapshot& level, const Rect& rect,
                              int x, int y) {
  const TextureFormatRecord& record = *level.format.storage;
  StagedImage copy{gc};
  Rect visible;
  if (!copy.stage_frame_buffer(x, y, rect.width(), rect.height(), record, &visible)) return;
  // Only the visible part is stored, so texels whose source lies outside the window keep their
  // values. If columns 5 to 20 are visible and the rectangle begins at column 8, columns 13 to 28
  // are written. An empty part ends in tex_store_sub_image's first test.
  tex_store_sub_image(gc, texture, level, visible.moved(rect.x0, rect.y0),
                      image_of(copy, record, rect.width(), visible));
}

void make_resident_early(GLContext* gc, TextureObject* texture) {
  const TextureLock lock{gc};
  if (texture->complete && !texture->is_proxy() && texture->levels[0].format.base_format != GL_COLOR_INDEX) {
    // The result can be ignored: a failure is noted in `residency_failed`, and the system copy
    // remains.
    texture_make_resident(gc, texture, HeapChoice::either);
  }
}

}  // namespace zephrel
