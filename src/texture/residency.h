// Textures and palettes in video memory.
#pragma once

#include "chip/drawing_lock.h"
#include "gl/shared_lock.h"
#include "texture/object.h"

namespace zephrel {

// While it is held no other context draws, by the chip or in software, and all that they drew has been submitted.
// Everything below needs it, and its holder must not draw or validate.
class [[nodiscard]] TextureLock {
 public:
  explicit TextureLock(GLContext* gc) : page_(gc) {}

 private:
  LockPageGuard page_;
  SharedObjectsLock objects_;
};

// These two need no lock.
bool texture_manager_attach(GLContext* gc);
void texture_manager_release(GLContext* gc);

enum class HeapChoice {
  either,      // a mipmapped texture tries the second heap first
  local_only,  // what blits can reach
};

// Each gives video memory to what has none, evicting other textures from the oldest on, and tells whether it could.
// `partner` is never evicted: it is the palette's owner, or the texture that needs the palette.
bool texture_make_resident(GLContext* gc, TextureObject* texture, HeapChoice heaps,
                           const TextureObject* partner = nullptr);
bool texture_make_palette_resident(GLContext* gc, TextureObject* owner, const TextureObject* partner);

// Frees the video memory of the texels and of the palette. No texel is lost: the system copy is never older.
void texture_make_nonresident(GLContext* gc, TextureObject* texture);

// The same for every texture of the process.
void texture_make_all_nonresident(GLContext* gc);

// After blits were lost, in whatever context, every texture comes back from its system copy when next drawn.
void texture_make_good_lost_blits(GLContext* gc);

// Copies a resident level from its system copy, by the processor.
void texture_reload_level(GLContext* gc, const TextureObject& texture, int level_index);

// Calls `visit` with each offset in the texture's video memory at which a resident level lies. A small level that
// is the only one fills the slots of all three small sizes.
template <class Visit>
void for_each_place(const TextureObject& texture, const TextureLevel& level, Visit visit) {
  if (texture.resident_levels > 1 || level.layout.placement != Placement::small) return visit(level.video_offset);
  for (uint32_t side : {4, 2, 1}) visit(small_level_slot(side) * level.layout.bytes());
}

}  // namespace zephrel
