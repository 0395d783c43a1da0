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

// What GL_TEXTURE_BIT saves, beside the enables.
struct TextureAttributes {
  std::array<TexGenState, 4> gen;  // s, t, r, q
};

struct TextureState {
  std::array<TexGenState, 4> gen;  // s, t, r, q
  NameSpace* names;

  // From validate_texture_enable. In feedback mode texturing is on without an object.
  bool on;
  TextureObject* current;
  TextureUnitProcs procs;
};

}  // namespace zephrel
