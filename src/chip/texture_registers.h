// The chip's texture registers.
#pragma once

namespace zephrel {

struct GLContext;

// After this the chip looks at no texture and no palette, so their memory may go.
void switch_chip_texturing_off(GLContext* gc);

}  // namespace zephrel
