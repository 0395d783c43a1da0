// Texture objects. Contexts on several threads may share one: it is read under the SharedObjectsLock, and its
// texels, palette and video memory change only under the TextureLock.
#pragma once

#include <atomic>
#include <optional>
#include <utility>

#include "gl/limits.h"
#include "gl/names.h"
#include "texture/level.h"
#include "texture/state.h"

namespace zephrel {

enum class Residency : uint8_t { none, local, second_heap };

// What a texture or a palette holds of video memory. Its contents are those of the system copy, unless a blit into it
// was lost; then it is given up before anything is drawn with it again.
struct VideoBlock {
  Residency residency = Residency::none;
  uint32_t address = 0;  // the processor's
  uint32_t handle = 0;

  explicit operator bool() const { return residency != Residency::none; }
  uint8_t* bytes() const { return reinterpret_cast<uint8_t*>(uintptr_t{address}); }
};

struct Palette {
  GLenum requested_format = GL_RGBA;
  GLenum base_format = 0;  // 0 before the first table
  int width = 0;
  ComponentSizes sizes{};
  uint8_t* table = nullptr;     // a byte for each component of the base format
  ChipPalette* chip = nullptr;  // from the first table on
  VideoBlock video;
};

struct TextureObject : NamedObject {
  GLuint name;
  TextureTarget target;
  TextureParameters parameters{};
  bool complete = false;
  std::array<TextureLevel, limits::texture_levels> levels{};
  Palette palette{};

  VideoBlock video{};
  int resident_levels = 0;
  bool residency_failed = false;
  TextureObject *older = nullptr, *newer = nullptr;  // in the ResidencyList

  // Counts the changes after which a context that draws with the texture must look at it again.
  std::atomic<uint32_t> revision = 0;

  void mark_changed() { revision.store(revision.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
  bool is_proxy() const { return target == TextureTarget::proxy_1d || target == TextureTarget::proxy_2d; }
  int dimensions() const {
    if (target == TextureTarget::shared_palette) return 0;
    return target == TextureTarget::texture_1d || target == TextureTarget::proxy_1d ? 1 : 2;
  }
};

// The object bound to any of the five targets; null for another token.
TextureObject* bound_texture(const GLContext* gc, GLenum target);

// The slot of GL_TEXTURE_1D or GL_TEXTURE_2D.
std::optional<TextureTarget> bindable_target(GLenum target);

// False, with the error recorded, when the binding stays as it was.
bool bind_texture(GLContext* gc, TextureTarget target, GLuint name);

// Under the SharedObjectsLock: whether binding the name would be refused, for a texture of the other dimension.
bool names_texture_of_another_target(GLContext* gc, TextureTarget target, GLuint name);

// Replaces an object's parameters.
void set_texture_parameters(GLContext* gc, TextureObject* texture, const TextureParameters& parameters);

// How many levels from level 0 on have the format and the sizes of its mipmap chain.
int consistent_levels(const TextureObject& texture);
void check_texture_complete(TextureObject* texture);

// The object whose palette this context would look the texture's indices up in; null if it has no indices.
TextureObject* palette_owner_of(const GLContext* gc, TextureObject* texture);

// Complete, and with a palette if it needs one.
bool is_drawable(const GLContext* gc, TextureObject* texture);

// The base format that the texture environment works with: for indices, the palette's.
inline GLenum effective_base_format(const TextureObject& texture, const TextureObject* palette_owner) {
  return palette_owner ? palette_owner->palette.base_format : texture.levels[0].format.base_format;
}

FetchState fetch_state_of(const GLContext* gc, const TextureObject& texture);

// Whatever a command did to a texture, the next drawing command looks at it again.
void invalidate_texture(GLContext* gc);

}  // namespace zephrel
