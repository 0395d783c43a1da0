// The texture manager: who holds video memory, and who gives it up when a heap is full.
#include "texture/residency.h"

#include "chip/chip.h"
#include "chip/command_buffer.h"
#include "texture/texture.h"

namespace zephrel {
namespace {

// The objects that hold video memory, in the order in which they received it. Drawing does not change the order.
struct ResidencyList {
  TextureObject *oldest = nullptr, *newest = nullptr;
};

void residency_list_append(ResidencyList& list, TextureObject* texture) {
  texture->older = list.newest;
  (list.newest ? list.newest->newer : list.oldest) = texture;
  list.newest = texture;
}

void residency_list_remove(ResidencyList& list, TextureObject* texture) {
  (texture->older ? texture->older->newer : list.oldest) = texture->newer;
  (texture->newer ? texture->newer->older : list.newest) = texture->older;
  texture->older = texture->newer = nullptr;
}

struct TextureManager {
  int contexts = 0;  // changes under driver_mutex
  ResidencyList resident;
};

constinit TextureManager manager;

// Unlike drain_chip, this waits in a context on a bitmap too: others may have drawn with its textures.
void wait_for_chip(GLContext* gc) {
  hw_flush(gc);
  escape_wait_idle(gc);
}

bool holds_video_memory(const TextureObject& texture) { return texture.video || texture.palette.video; }

VideoBlock allocate_block(GLContext* gc, Residency heap, uint32_t bytes) {
  VideoBlock block{heap};
  block.address = vidmem_alloc(gc, heap == Residency::second_heap, bytes, &block.handle);
  return block.address ? block : VideoBlock{};
}

void free_block(GLContext* gc, VideoBlock& block) {
  if (block) vidmem_free(gc, block.residency == Residency::second_heap, block.handle);
  block = {};
}

struct VideoRequest {
  TextureObject* owner;
  const TextureObject* partner;
  uint32_t bytes;
  HeapChoice heaps;
};

// After each eviction the request is tried again in the heap that has just gained room.
VideoBlock allocate_by_evicting(GLContext* gc, const VideoRequest& request) {
  // Other contexts may have filled a second heap of which the kernel driver did not tell this one.
  const bool local_only = request.heaps == HeapChoice::local_only || !gc->device.second_heap_base;
  for (TextureObject *victim = manager.resident.oldest, *next; victim; victim = next) {
    next = victim->newer;
    const Residency heap = victim->video ? victim->video.residency : Residency::local;
    if (victim == request.owner || victim == request.partner) continue;
    if (heap == Residency::second_heap && local_only) continue;
    texture_make_nonresident(gc, victim);
    if (const VideoBlock block = allocate_block(gc, heap, request.bytes)) return block;
  }
  return {};
}

bool acquire_block(GLContext* gc, const VideoRequest& request, bool second_heap_first, VideoBlock& block) {
  if (!hardware_enabled) return false;
  VideoBlock found;
  if (second_heap_first) found = allocate_block(gc, Residency::second_heap, request.bytes);
  if (!found) found = allocate_block(gc, Residency::local, request.bytes);
  if (!found) found = allocate_by_evicting(gc, request);
  if (!found) return false;
  if (!holds_video_memory(*request.owner)) residency_list_append(manager.resident, request.owner);
  block = found;
  return true;
}

// Gives each of the first `count` levels the offset at which the chip looks for it; returns the bytes needed.
uint32_t place_levels(TextureObject* texture, int count) {
  uint32_t large_bytes = 0, small_bytes = 0;
  for (TextureLevel& level : std::span(texture->levels).first(count)) {
    const uint32_t bytes = level.layout.bytes();
    if (level.layout.placement == Placement::small) {
      level.video_offset = large_bytes + small_level_slot(std::max(level.width, level.height)) * bytes;
      small_bytes = small_level_slots * bytes;
    } else {
      level.video_offset = large_bytes;
      large_bytes += bytes;
    }
  }
  return large_bytes + small_bytes;
}

void copy_to_video(const TextureObject& texture, const TextureLevel& level) {
  for_each_place(texture, level, [&](uint32_t offset) {
    __builtin_memcpy(texture.video.bytes() + offset, level.system_copy, level.layout.bytes());
  });
}

}  // namespace

bool texture_manager_attach(GLContext* gc) {
  if (manager.contexts == 0 && !dd_acquire()) return false;
  ++manager.contexts;
  return gc->texture.manager_attached = true;
}

void texture_manager_release(GLContext* gc) {
  if (std::exchange(gc->texture.manager_attached, false) && --manager.contexts == 0) dd_release();
}

void forget_texture_manager() { manager = {}; }

bool texture_make_resident(GLContext* gc, TextureObject* texture, HeapChoice heaps, const TextureObject* partner) {
  if (texture->video) return true;
  const TextureLevel& base = texture->levels[0];
  if (!base.system_copy) return false;

  // Levels that the present filter does not sample come along, so that a change of filter moves nothing.
  const int count = consistent_levels(*texture);
  const bool second_heap_first = gc->device.second_heap_base && heaps == HeapChoice::either &&
                                 texture->parameters.mipmapped() && base.format.base_format != GL_COLOR_INDEX;
  const VideoRequest request{texture, partner, place_levels(texture, count), heaps};
  texture->residency_failed = !acquire_block(gc, request, second_heap_first, texture->video);
  if (texture->residency_failed) return false;

  texture->resident_levels = count;
  for (int k = 0; k < count; ++k) copy_to_video(*texture, texture->levels[k]);
  return true;
}

bool texture_make_palette_resident(GLContext* gc, TextureObject* owner, const TextureObject* partner) {
  Palette& palette = owner->palette;
  if (palette.video) return true;
  constexpr uint32_t bytes = sizeof palette.chip->entries;
  if (!acquire_block(gc, {owner, partner, bytes, HeapChoice::local_only}, false, palette.video)) return false;
  __builtin_memcpy(palette.video.bytes(), palette.chip->entries, bytes);
  return true;
}

void texture_make_nonresident(GLContext* gc, TextureObject* texture) {
  if (!holds_video_memory(*texture)) return;
  wait_for_chip(gc);
  free_block(gc, texture->video);
  free_block(gc, texture->palette.video);
  texture->resident_levels = 0;
  texture->mark_changed();
  residency_list_remove(manager.resident, texture);
}

void texture_make_all_nonresident(GLContext* gc) {
  while (TextureObject* texture = manager.resident.oldest) texture_make_nonresident(gc, texture);
}

void texture_make_good_lost_blits(GLContext* gc) {
  const TextureLock lock{gc};
  if (take_lost_blits()) texture_make_all_nonresident(gc);
}

void texture_reload_level(GLContext* gc, const TextureObject& texture, int level_index) {
  wait_for_chip(gc);
  copy_to_video(texture, texture.levels[level_index]);
}

void evict_all_textures(GLContext* gc) {
  {
    const TextureLock lock{gc};
    texture_make_all_nonresident(gc);
  }
  invalidate(gc, Dirty::all);
}

}  // namespace zephrel
