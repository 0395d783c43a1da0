// Bringing RasterFlags and the software procedures up to date with the state.
#include "base/unaligned.h"
#include "gl/context.h"
#include "pipeline/arrays.h"
#include "pipeline/lighting.h"
#include "pixel/pixel.h"
#include "swrast/swrast.h"
#include "texture/texture.h"

namespace zephrel {

namespace {

// Turns the dirty bits that state changes leave behind into derived state: a word of raster flags,
// and the procedures that the software path calls. validate_state first folds several bits into
// Dirty::summary, then rebuilds the flags in full, and after that reruns the pickers whose inputs
// are dirty. validate_for_software forces the whole of it for a caller about to draw in software,
// and keeps the bits that the device side still has pending.
constexpr DirtyBits summarised = Dirty::texture_enable | Dirty::fragment | Dirty::texture | Dirty::polygon_offset |
                                 Dirty::render_mode | Dirty::logic_op;
// What every kind of primitive depends on.
constexpr DirtyBits shading = Dirty::summary | Dirty::lighting | Dirty::fog;

bool masks_a_channel(const GLContext* gc) {
  const ColorMask& mask = gc->color_buffer.mask;
  // The alpha mask counts when the visual stores alpha: with red, green and blue on and alpha off,
  // the answer is false at 0 alpha bits and true at 8.
  return !mask.red || !mask.green || !mask.blue || (!mask.alpha && gc->visual.alpha_bits > 0);
}

RasterFlags depth_flags(const GLContext* gc) {
  const EnableBits& enables = gc->enables;
  if (!enables.has(Enable::depth_test) || !gc->visual.has_depth) return {};
  RasterFlags flags = Raster::depth_test | Raster::interpolate_depth;
  // An enabled offset that would add nothing leaves its flag clear.
  if (gc->polygon.offset_factor != 0 || gc->polygon.offset_units != 0) {
    flags.set(Raster::offset_point, enables.has(Enable::offset_point));
    flags.set(Raster::offset_line, enables.has(Enable::offset_line));
    flags.set(Raster::offset_fill, enables.has(Enable::offset_fill));
  }
  return flags;
}

RasterFlags derive_raster_flags(const GLContext* gc) {
  const EnableBits& enables = gc->enables;
  const bool lit = enables.has(Enable::lighting);
  const GLenum target = gc->color_buffer.draw_buffer;
  const bool draws_front = target == GL_FRONT || target == GL_FRONT_AND_BACK;

  RasterFlags flags = depth_flags(gc);
  flags.set(Raster::logic_op, enables.has(Enable::color_logic_op));
  // The logic op takes the place of blending, as GL has it: with both enabled, logic_op is set and
  // blend is not.
  flags.set(Raster::blend, enables.has(Enable::blend) && !enables.has(Enable::color_logic_op));
  flags.set(Raster::alpha_test, enables.has(Enable::alpha_test));
  flags.set(Raster::color_mask, masks_a_channel(gc));
  flags.set(Raster::texture, gc->texture.on);
  flags.set(Raster::smooth | Raster::smooth_lighting, gc->lighting.shade_model == GL_SMOOTH);
  flags.set(Raster::cull, enables.has(Enable::cull_face));
  flags.set(Raster::dither, enables.has(Enable::dither) && gc->visual.color_bits <= 16);
  flags.set(Raster::polygon_stipple, enables.has(Enable::polygon_stipple));
  flags.set(Raster::line_stipple, enables.has(Enable::line_stipple));
  flags.set(Raster::two_sided, lit && gc->lighting.two_sided);
  flags.set(Raster::separate_specular, lit && gc->lighting.color_control == GL_SEPARATE_SPECULAR_COLOR_EXT);
  flags.set(Raster::fog, enables.has(Enable::fog));
  // Other windows can cover the screen but not the back buffer, so drawing to GL_BACK alone needs
  // no ownership test.
  flags.set(Raster::ownership, draws_front && drawable_has_ownership_mask(gc->drawable));
  return flags;
}

void repack_polygon_stipple(GLContext* gc) {
  for (int row = 0; row < stipple_size; ++row) {
    // A little-endian load puts the first byte lowest, though it holds the leftmost pixels. After
    // the swap bit 31 is the leftmost: bytes 80 00 00 00 load as 0x00000080 and become 0x80000000.
    gc->sw.stipple_rows[row] = __builtin_bswap32(load_unaligned<uint32_t>(gc->polygon_stipple.data(), row));
  }
}

void pick_fragment_procs(GLContext* gc, DirtyBits dirty) {
  SoftwareBuffers& buffers = gc->buffers;
  buffers.front.setup(gc, &buffers.front);
  if (gc->visual.double_buffered) buffers.back.setup(gc, &buffers.back);
  select_fragment_stages(gc);
  pick_texture_procs(gc);
  pick_blend_procs(gc);
  pick_bitmap_proc(gc);
  if (dirty.has(Dirty::fragment)) build_alpha_test_table(gc);
  update_window_clip_rect(gc);
}

}  // namespace

void validate_state(GLContext* gc) {
  // Must come before the copy is taken, as the tests below read the copy. A change of logic op
  // alone thus reaches the fragment, span, triangle, point, line and pixel pickers, but not the
  // stipple.
  if (gc->dirty.any(summarised)) gc->dirty |= Dirty::summary;
  const DirtyBits dirty = gc->dirty;

  gc->raster_flags = derive_raster_flags(gc);
  gc->procs.select_draw_buffer(gc);
  if (dirty.any(shading | Dirty::color_mask)) pick_fragment_procs(gc, dirty);
  if (dirty.has(Dirty::stipple)) repack_polygon_stipple(gc);
  if (dirty.has(Dirty::depth)) pick_depth_proc(gc);
  if (dirty.any(shading | Dirty::polygon | Dirty::depth)) {
    pick_span_procs(gc);
    pick_triangle_procs(gc);
  }
  if (dirty.any(shading | Dirty::point)) pick_point_proc(gc);
  if (dirty.any(shading | Dirty::line)) pick_line_procs(gc);
  if (dirty.any(shading | Dirty::pixel)) validate_pixel_transfer(gc);
  if (dirty.any(Dirty::summary | Dirty::lighting)) mark_arrays_changed(gc);
  gc->dirty = {};
}

void validate_for_software(GLContext* gc) {
  validate_if_needed(gc);
  // The device validation may have left bits for its next run.
  const DirtyBits pending = std::exchange(gc->dirty, Dirty::all);
  // With every bit set nothing is skipped, so no procedure is left over from an earlier choice.
  // The run ends by clearing the bits, which is why the saved ones go back afterwards.
  validate_state(gc);
  gc->dirty = pending;
}

}  // namespace zephrel
