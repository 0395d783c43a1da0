// Changing texels and palettes that may be in video memory already. Both need the TextureLock.
#pragma once

#include "texture/object.h"

namespace zephrel {

// Stores a region of an unbordered level in every copy that the level has. Earlier drawing keeps the old texels.
void tex_upload_level(GLContext* gc, TextureObject* texture, int level_index, const TextureFormatRow& row,
                      const TexelRegion& region);

// Brings a palette's video copy, if it has one, up to date.
void tex_upload_palette(GLContext* gc, TextureObject* owner);

}  // namespace zephrel
