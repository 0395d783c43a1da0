// The last step of drawing a pixel rectangle: from a row to the frame buffer.
#pragma once

#include "pixel/span.h"

namespace zephrel {

// The texture and the fog at the raster position, which are the same for all of an image's fragments.
class RasterShading {
 public:
  explicit RasterShading(const GLContext* gc);

  bool active() const { return textured_ || fogged_; }
  Color textured(GLContext* gc, Color color) const;
  Color fogged(const Color& color) const;

 private:
  bool textured_, fogged_;
  Vec2 texcoord_{};
  float fog_factor_ = 1;
  Color fog_share_{};
};

// What a writer knows of its operation. A row comes with one pixel for each fragment, zoomed or not.
struct PixelWriting {
  int dst_x, x_sign, dst_width;
  uint32_t raster_z;
  RasterShading shading;
  const ByteTables* current_tables = nullptr;
};

// `y` is a window row.
using PixelWriterFn = void (*)(GLContext* gc, const PixelWriting& writing, const void* row, int y);

// Takes what pixel_span_select's stages make of this format.
PixelWriterFn general_writer(GLenum format);

// Each takes the client's own type, and is null where the image or the state rules that out.
PixelWriterFn direct_writer(GLContext* gc, const PixelImageLayout& source, PixelWriting* writing);
PixelWriterFn direct_16_writer(const GLContext* gc, const PixelImageLayout& source);

// Whether a fragment that passes the alpha test simply replaces one 16-bit pixel, dithered or not.
bool replaces_16_bit_pixels(const GLContext* gc);

}  // namespace zephrel
