// Points. A point's colour is worked out once, and its fragments are drawn one by one.
#include "pipeline/point_square.h"
#include "swrast/primitive.h"
#include "swrast/swrast.h"
#include "swrast/triangle.h"

namespace zephrel {

namespace {

Color textured_color(GLContext* gc, const RasterVertex& vertex, bool textured) {
  // apply_texture passes a squared scale factor in this place, so 1 means a texture neither
  // enlarged nor reduced. A point takes a single sample and has no gradients to work one out from.
  constexpr float level_of_detail = 1;
  Color color = gc->buffers.draw->from_vertex(vertex.color);
  const Vec4& texcoord = vertex.texcoord;
  if (textured) {
    gc->texture.procs.fragment(gc, &color, texcoord.x / texcoord.w, texcoord.y / texcoord.w, level_of_detail);
  }
  return color;
}

// Texture, then the separate specular colour, then fog, as for every other fragment.
Color shaded_color(GLContext* gc, const RasterVertex& vertex, bool textured) {
  Color color = textured_color(gc, vertex, textured);
  if (gc->raster_flags.has(Raster::separate_specular)) {
    // Added after texturing, so that the texture does not alter the highlight. Both colours are in
    // the units of the draw buffer by then.
    color = add_specular(gc, color, gc->buffers.draw->from_vertex(vertex.secondary));
  }
  if (gc->raster_flags.has(Raster::fog)) color = fog_color_by_factor(gc, color, vertex.fog);
  return color;
}

void draw_square(GLContext* gc, const RasterVertex& vertex, int size, bool textured) {
  // Comparisons with NaN are false, so this also turns away a vertex that is not a number, before
  // its position becomes whole pixels.
  if (!within_reach(vertex)) return;
  const Rect square = aliased_point_pixels(vertex.window.x, vertex.window.y, size);

  with_buffers(gc, [&] {
    const Color color = shaded_color(gc, vertex, textured);
    const uint32_t z = fragment_depth(&gc->buffers.depth, vertex.window.z);
    // The bounds are worked out by with_buffers, so the square can be cut to them in here but not
    // earlier.
    const Rect rect = intersect(square, gc->sw.bounds);
    for (int y = rect.y0; y < rect.y1; ++y) {
      for (int x = rect.x0; x < rect.x1; ++x) draw_fragment(gc, {x, y, z, color});
    }
  });
}

// Whether to texture is settled when the procedure is picked, so these two do not look at the flag
// again.
void render_point(GLContext* gc, RasterVertex* vertex) { draw_square(gc, *vertex, 1, false); }
void render_point_textured(GLContext* gc, RasterVertex* vertex) { draw_square(gc, *vertex, 1, true); }

void render_point_wide(GLContext* gc, RasterVertex* vertex) {
  draw_square(gc, *vertex, gc->point.size.aliased, gc->raster_flags.has(Raster::texture));
}

// The share of a pixel's 4 x 4 samples that lie in a disc; (dx, dy) leads from its centre to the pixel's corner.
float disc_coverage(float dx, float dy, float radius) {
  // The samples sit at the centres of a 4 x 4 grid. For a disc of radius 0.5 in the middle of a
  // pixel, the outer two rows have 2 samples inside and the inner two have 4, which gives 12 / 16
  // = 0.75. A row that misses the disc has negative room, which no square can meet.
  constexpr float samples[] = {0.125f, 0.375f, 0.625f, 0.875f};
  int inside = 0;
  for (float down : samples) {
    const float room = radius * radius - (dy + down) * (dy + down);
    for (float across : samples) inside += (dx + across) * (dx + across) <= room;
  }
  return static_cast<float>(inside) / (std::size(samples) * std::size(samples));
}

void render_point_smooth(GLContext* gc, RasterVertex* vertex) {
  if (!within_reach(*vertex)) return;
  const Vec4& centre = vertex->window;
  const float radius = gc->point.size.smooth / 2;
  // Takes in every pixel that the disc's extent touches; the far edges are exclusive. A centre at
  // 10.5 with radius 1 gives 9 up to 12, that is pixels 9, 10 and 11.
  const Rect square{floor_to_int(centre.x - radius), floor_to_int(centre.y - radius),
                    floor_to_int(centre.x + radius) + 1, floor_to_int(centre.y + radius) + 1};

  with_buffers(gc, [&] {
    const Color color = shaded_color(gc, *vertex, gc->raster_flags.has(Raster::texture));
    const uint32_t z = fragment_depth(&gc->buffers.depth, centre.z);
    for (int y = square.y0; y < square.y1; ++y) {
      for (int x = square.x0; x < square.x1; ++x) {
        const float coverage = disc_coverage(float(x) - centre.x, float(y) - centre.y, radius);
        // Coverage goes into alpha after texture and fog. Pixels in the corners that the disc
        // misses are not drawn at all.
        if (coverage > 0) draw_fragment(gc, {x, y, z, {color.r, color.g, color.b, color.a * coverage}});
      }
    }
  });
}

// The corners of the chip's square, snapped as the corners of its triangles are.
struct RoundPointSquare {
  // These must stay declared before `pixels`, whose initializer reads them, because members are
  // initialized in the order of their declaration.
  Corner low, high;
  Rect pixels;

  RoundPointSquare(const GLContext* gc, const Vec4& centre, float half)
      : low(snap_to_chip_grid(gc, {centre.x - half, centre.y - half, centre.z, centre.w})),
        high(snap_to_chip_grid(gc, {centre.x + half, centre.y + half, centre.z, centre.w})),
        pixels{first_beyond(low.x), first_beyond(low.y), first_beyond(high.x), first_beyond(high.y)} {}

  // Across the square from (0, 0) to (1, 1), at a pixel's centre.
  float s_at(int x) const { return float((x + 0.5 - low.x) / (high.x - low.x)); }
  // With corners at 10 and 14, pixel 10 gives 0.125 and pixel 13 gives 0.875. Corners that snap
  // together would make the divisor 0, so ask this after finding that the square has pixels.
  float t_at(int y) const { return float((y + 0.5 - low.y) / (high.y - low.y)); }
};

PointFn point_proc_for(const GLContext* gc) {
  // Feedback and selection come first, as they replace drawing whatever the other state. Smoothing
  // comes before the size, since a smooth point reads a size of its own.
  if (gc->render_mode == GL_FEEDBACK) return feedback_point;
  if (gc->render_mode == GL_SELECT) return select_point;
  if (gc->enables.has(Enable::point_smooth)) return render_point_smooth;
  if (gc->point.size.aliased != 1) return render_point_wide;
  return gc->raster_flags.has(Raster::texture) ? render_point_textured : render_point;
}

}  // namespace

// The choice stands until the next pick, so a change of render mode, smoothing, size or texturing
// calls for a new one.
void pick_point_proc(GLContext* gc) { gc->procs.point = point_proc_for(gc); }

// The texture is sampled at each fragment, with the level of detail of the whole square.
void render_round_point(GLContext* gc, const RasterVertex& vertex, float size) {
  // Written as a negation so that a size that is NaN is turned away too.
  if (!within_reach(vertex) || !(size > 0 && size < coordinate_limit)) return;
  const RoundPointSquare square{gc, vertex.window, size * 0.5f};
  if (square.pixels.empty()) return;
  const bool textured = gc->raster_flags.has(Raster::texture), fogged = gc->raster_flags.has(Raster::fog);

  with_buffers(gc, [&] {
    const Color color = gc->buffers.draw->from_vertex(vertex.color);
    // Both coordinates are linear across the square, so the step between two neighbouring pixels
    // holds everywhere, and one level of detail serves all fragments. A square 4 pixels wide has a
    // step of 0.25.
    const float step_s = square.s_at(1) - square.s_at(0), step_t = square.t_at(1) - square.t_at(0);
    const float rho2 = textured ? gc->texture.procs.lambda(gc, {0, 0, 1}, {step_s, 0, 0}, {0, step_t, 0}) : 0;
    const uint32_t z = fragment_depth(&gc->buffers.depth, vertex.window.z);
    const Rect rect = intersect(square.pixels, gc->sw.bounds);
    for (int y = rect.y0; y < rect.y1; ++y) {
      for (int x = rect.x0; x < rect.x1; ++x) {
        // A fresh copy for each fragment, because texturing and fog change it in place.
        Color fragment = color;
        if (textured) gc->texture.procs.fragment(gc, &fragment, square.s_at(x), square.t_at(y), rho2);
        if (fogged) fragment = fog_color_by_factor(gc, fragment, vertex.fog);
        draw_fragment(gc, {x, y, z, fragment});
      }
    }
  });
}

}  // namespace zephrel
