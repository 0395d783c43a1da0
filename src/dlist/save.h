// The recording entries, name_save, of the commands whose data must be measured and unpacked.
#pragma once

#include "gl/entry_points.h"

namespace zephrel {

// clang-format off
#define GL_UNPACKED_COMMANDS(X) \
  X(glBitmap) X(glPolygonStipple) X(glDrawPixels) \
  X(glTexImage1D) X(glTexImage2D) X(glTexSubImage1D) X(glTexSubImage2D) \
  X(glColorTableEXT) X(glColorSubTableEXT) X(glCompressedTexImage2DARB) X(glCompressedTexSubImage2DARB) \
  X(glMap1d) X(glMap1f) X(glMap2d) X(glMap2f)
// clang-format on

#define DECLARE_SAVE_ENTRY(name) decltype(name) name##_save;
GL_UNPACKED_COMMANDS(DECLARE_SAVE_ENTRY)
#undef DECLARE_SAVE_ENTRY

}  // namespace zephrel
