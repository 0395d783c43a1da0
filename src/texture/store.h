// Putting images into levels, once the arguments have been checked. These take their locks themselves.
#pragma once

#include "texture/object.h"
#include "texture/staging.h"

namespace zephrel {

struct LevelSpec {
  int index;
  GLenum internal_format;
  int width, height;  // without the border
  int border;

  bool empty() const { return width == 0 || height == 0; }
};

// What a sub-image command learns of its level before it converts any texel.
struct LevelSnapshot {
  LevelSpec spec;
  FormatChoice format;
};

LevelSnapshot snapshot_level(const TextureObject& texture, int index);

// The texels that a level's image covers, counted from the border's corner. A 1D image is the middle row.
Rect image_rect(const TextureObject& texture, const LevelSpec& spec);

// Gives the level a new size and format, and the image's texels unless its pixels are null. False, with the error
// recorded and the level as it was, when memory runs out.
bool tex_store_image(GLContext* gc, TextureObject* texture, const LevelSpec& spec, const ClientImage& image);
void tex_store_copy_image(GLContext* gc, TextureObject* texture, const LevelSpec& spec, int x, int y);

// `rect` counts from the border's corner.
void tex_store_sub_image(GLContext* gc, TextureObject* texture, const LevelSnapshot& level, const Rect& rect,
                         const ClientImage& image);
void tex_store_copy_sub_image(GLContext* gc, TextureObject* texture, const LevelSnapshot& level, const Rect& rect,
                              int x, int y);

// Uploads a texture that has just become complete, so that the first draw need not.
void make_resident_early(GLContext* gc, TextureObject* texture);

}  // namespace zephrel
