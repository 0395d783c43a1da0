// The texture state of a context.
#pragma once

#include <array>

#include "base/vec.h"
#include "gl/api/types.h"
#include "swrast/texturing.h"

namespace zephrel {

struct NameSpace;
struct TextureObject;

struct TexGenState {
  GLenum mode;
  Vec4 eye_plane;
  Vec4 object_plane;
};

struct TexEnvState {
  GLenum mode = GL_MODULATE;
  Color color{};  // 0 to 1
  float lod_bias = 0;
};

struct TextureParameters {
  GLenum wrap_s = GL_REPEAT, wrap_t = GL_REPEAT;
  GLenum min_filter = GL_NEAREST_MIPMAP_LINEAR, mag_filter = GL_LINEAR;
  Color border_color{};
  float priority = 1;  // only reported

  constexpr bool mipmapped() const { return min_filter != GL_NEAREST && min_filter != GL_LINEAR; }
};

enum class TextureTarget { texture_1d, texture_2d, proxy_1d, proxy_2d, shared_palette };
inline constexpr int texture_target_count = 5;
inline constexpr int bindable_target_count = 2;

struct TextureTargetSlot {
  TextureObject* bound;  // never null; holds a reference unless it is the default object
  TextureObject* default_object;
};

// What GL_TEXTURE_BIT saves, beside the enables.
struct TextureAttributes {
  struct Binding {
    GLuint name;
    TextureParameters parameters;
  };

  std::array<TexGenState, 4> gen;
  TexEnvState env;
  std::array<Binding, bindable_target_count> bindings;
};

struct TextureState {
  std::array<TexGenState, 4> gen;  // s, t, r, q
  TexEnvState env;
  std::array<TextureTargetSlot, texture_target_count> slots;
  NameSpace* names;
  bool manager_attached;

  // From validate_texture_enable. In feedback mode texturing is on without an object.
  bool on;
  TextureObject* current;

  uint32_t programmed_revision;  // of the current texture, when the registers were derived from it
  TextureUnitProcs procs;

  TextureTargetSlot& slot(TextureTarget target) { return slots[static_cast<int>(target)]; }
  TextureObject* bound(TextureTarget target) const { return slots[static_cast<int>(target)].bound; }
};

}  // namespace zephrel
