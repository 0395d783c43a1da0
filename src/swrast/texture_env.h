// The texture environments of software texturing.
#pragma once

#include "gl/api/types.h"
#include "swrast/texturing.h"

namespace zephrel {

TextureEnvFn choose_texture_env(GLenum mode, GLenum base_format);

}  // namespace zephrel
