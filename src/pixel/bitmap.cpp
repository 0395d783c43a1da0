// glBitmap. Text is many small bitmaps in one state, so a bitmap is read where it lies, in whatever store modes, and
// validates only what has changed since the last.
#include "chip/drawing_lock.h"
#include "chip/raster_points.h"
#include "gl/entry_points.h"
#include "pixel/bits.h"
#include "pixel/pixel.h"
#include "pixel/writers.h"
#include "pixel/zoom.h"
#include "swrast/fragment.h"
#include "swrast/pixel_packer.h"

namespace zephrel {
namespace {

// Calls `plot(x, y)` for each set bit within the bounds; all of them are window coordinates.
template <class Plot>
void for_each_set_bit(const GLContext* gc, const Bitmap& bitmap, const PixelImageLayout& image, const Rect& bounds,
                      Plot plot) {
  const Vec2 raster = raster_origin(gc);
  const int64_t left = to_subpixels(raster.x - bitmap.xorig) >> subpixel_shift;
  const int64_t bottom = to_subpixels(raster.y - bitmap.yorig) >> subpixel_shift;
  const Rect limits = flip_rows(gc, bounds);
  const Interval columns = visible_part(left, bitmap.width, {limits.x0, limits.x1});
  const Interval rows = visible_part(bottom, bitmap.height, {limits.y0, limits.y1});

  for (int row = rows.first; row < rows.end; ++row) {
    const BitRow bits{image, image.row(row)};
    const int y = window_row(gc, static_cast<int>(bottom + row));
    for (int column = columns.first, count; column < columns.end; column += count) {
      count = std::min(columns.end - column, 8);
      int x = static_cast<int>(left + column);
      for (uint8_t byte = bits.eight_from(column, count); byte; byte <<= 1, ++x) {
        if (byte & 0x80) plot(x, y);
      }
    }
  }
}

// In the draw buffer's units.
Color bitmap_color(GLContext* gc) {
  const RasterVertex& vertex = gc->raster_pos.vertex;
  const ColorSurface& surface = *gc->buffers.draw;
  const RasterShading shading{gc};
  Color color = shading.textured(gc, surface.from_vertex(vertex.color));
  if (gc->raster_flags.has(Raster::separate_specular)) {
    color = add_specular(gc, color, surface.from_vertex(vertex.secondary));
  }
  return shading.fogged(color);
}

void bitmap_draw_points(GLContext* gc, const Bitmap& bitmap, const PixelImageLayout& image) {
  RasterVertex vertex = gc->raster_pos.vertex;
  // The fog may have changed since the raster position was set.
  if (gc->enables.has(Enable::fog)) vertex.fog = fog_factor(gc, gc->raster_pos.distance);
  const RasterPoints points{gc, vertex};
  for_each_set_bit(gc, bitmap, image, gc->window.clip_rect, [&](int x, int y) { points.draw(x, y); });
}

void bitmap_draw_16(GLContext* gc, const Bitmap& bitmap, const PixelImageLayout& image) {
  const BufferAccess access{gc, {}};
  const ColorSurface& surface = *gc->buffers.draw;
  const Color color = clamp_channels(bitmap_color(gc), surface.max);
  const auto channel = [](float value, int shift) { return truncate_to_int(value + 0.5f) << shift; };
  const auto pixel = static_cast<uint16_t>(channel(color.r, surface.shift.r) | channel(color.g, surface.shift.g) |
                                           channel(color.b, surface.shift.b));
  for_each_set_bit(gc, bitmap, image, confine_drawing(gc),
                   [&](int x, int y) { *reinterpret_cast<uint16_t*>(surface.address(x, y)) = pixel; });
}

void bitmap_draw_general(GLContext* gc, const Bitmap& bitmap, const PixelImageLayout& image) {
  const BufferAccess access{gc, {}};
  const Color color = bitmap_color(gc);
  const uint32_t z = fragment_depth(&gc->buffers.depth, gc->raster_pos.vertex.window.z);
  for_each_set_bit(gc, bitmap, image, confine_drawing(gc), [&](int x, int y) { draw_fragment(gc, {x, y, z, color}); });
}

void draw_bitmap(GLContext* gc, const Bitmap& bitmap, const uint8_t* bits) {
  // A state that is beyond the chip leaves this validation with the software procedures picked.
  validate_for_raster_points(gc);
  if (const DrawingLock lock{gc}) {
    // Taking the lock may have found that the texture no longer fits.
    pick_bitmap_proc(gc);
    gc->procs.bitmap(gc, bitmap, image_layout(bitmap.width, GL_COLOR_INDEX, GL_BITMAP, bits, gc->pixel.unpack));
  }
}

void bitmap_render(GLContext* gc, const Bitmap& bitmap, const uint8_t* bits) {
  if (!gc->raster_pos.valid) return;

  if (gc->render_mode == GL_FEEDBACK) {
    validate_if_needed(gc);
    feedback_bitmap(gc);
  } else if (gc->render_mode == GL_RENDER && bitmap.width > 0 && bitmap.height > 0 && bits) {
    draw_bitmap(gc, bitmap, bits);
  }
  Vec4& position = gc->raster_pos.vertex.window;
  position.x += bitmap.xmove;
  position.y += bitmap.ymove * static_cast<float>(gc->window.y_sign());
}

}  // namespace

// The logic op and the polygon stipple are among the reasons for the software path.
void pick_bitmap_proc(GLContext* gc) {
  if (!gc->device.software_path) {
    gc->procs.bitmap = bitmap_draw_points;
  } else if (replaces_16_bit_pixels(gc) && gc->raster_flags.none(Raster::alpha_test | Raster::dither)) {
    gc->procs.bitmap = bitmap_draw_16;
  } else {
    gc->procs.bitmap = bitmap_draw_general;
  }
}

void APIENTRY glBitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove,
                       const GLubyte* bits) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;
  if (width < 0 || height < 0) return gl_record_error(GL_INVALID_VALUE);
  bitmap_render(gc, {width, height, xorig, yorig, xmove, ymove}, bits);
}

}  // namespace zephrel
