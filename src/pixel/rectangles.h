// Drawing, reading and copying pixel rectangles, with arguments that have been checked and state that is valid.
#pragma once

#include "icd/drawable.h"
#include "pixel/image.h"

namespace zephrel {

void draw_pixels_driver(GLContext* gc, int width, int height, GLenum format, GLenum type, const void* pixels,
                        const PixelStoreModes& modes);
void read_pixels_driver(GLContext* gc, int x, int y, int width, int height, GLenum format, GLenum type, void* pixels);
// The format is GL_RGBA, GL_DEPTH_COMPONENT or GL_STENCIL_INDEX.
void copy_pixels_driver(GLContext* gc, int x, int y, int width, int height, GLenum format);

// The buffer that a format needs beside the colour buffers.
constexpr BufferKinds kinds_for(GLenum format) {
  if (format == GL_DEPTH_COMPONENT) return BufferKind::depth;
  return format == GL_STENCIL_INDEX ? BufferKind::stencil : BufferKinds{};
}

// What can be read in this format, as the application counts. Only inside an access to the buffers.
Rect readable_rect(const GLContext* gc, GLenum format);

}  // namespace zephrel
