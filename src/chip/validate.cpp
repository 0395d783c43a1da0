// From changed GL state to the register image, and whether the chip can draw that state at all.
#include "chip/validate.h"

#include <optional>

#include "chip/chip.h"
#include "chip/fog.h"
#include "chip/hardware_lock.h"
#include "gl/context.h"
#include "gl/entry_points.h"
#include "pipeline/color_commands.h"
#include "pipeline/pipeline.h"
#include "texture/texture.h"

namespace zephrel {

namespace {

// Validation carries changed GL state into the register image and decides between the chip and the
// software path. validate_once merges in what the window side invalidated, runs the steps of
// hw_validate_state and clears the dirty bits. A step may raise bits for the steps after it, so
// their order matters. Several steps record reasons to fall back, which update_software_path
// combines into one decision. Register changes replace a single field and mark the register dirty
// only if its value differs.
void set_draw_control(GLContext* gc, Field field, uint32_t value) {
  RegisterImage& registers = gc->device.registers;
  registers.update(registers.draw_control, (registers.draw_control & ~field.mask()) | field(value),
                   RegisterDirty::draw_control);
}

void set_z_control(GLContext* gc, Field field, uint32_t value) {
  RegisterImage& registers = gc->device.registers;
  registers.update(registers.z_control, (registers.z_control & ~field.mask()) | field(value), RegisterDirty::z_control);
}

// The GL comparisons are consecutive from GL_NEVER, 0x200, to GL_ALWAYS, 0x207, so the codes are 0
// to 7 and fill a three-bit field. GL_LEQUAL, 0x203, gives 3.
constexpr uint32_t compare_code(GLenum func) { return func - GL_NEVER; }

// Reads the image, so within a validation it is current only after update_color_writes.
bool chip_writes_color(const GLContext* gc) { return ZControl::color_writes.get(gc->device.registers.z_control); }

void update_color_writes(GLContext* gc) {
  // Done ahead of the early return below: a mask that goes from red only to green only changes the
  // setup, though colour is still written.
  gc->buffers.front.setup(gc, &gc->buffers.front);
  if (gc->visual.double_buffered) gc->buffers.back.setup(gc, &gc->buffers.back);

  const ColorMask& mask = gc->color_buffer.mask;
  // An alpha mask counts only where alpha is stored. With no alpha bits, a mask of alpha alone
  // writes nothing.
  const bool writes = gc->color_buffer.draw_buffer != GL_NONE &&
                      (mask.red || mask.green || mask.blue || (mask.alpha && gc->visual.alpha_bits > 0));
  if (writes == chip_writes_color(gc)) return;
  set_z_control(gc, ZControl::color_writes, writes);
  // update_z_control depends on whether colour is written, and runs later in the same pass.
  gc->dirty |= Dirty::depth;
}

void update_z_control(GLContext* gc) {
  const bool test = gc->enables.has(Enable::depth_test) && gc->visual.has_depth;
  // In GL a disabled depth test also stops depth writes, whatever the depth mask says.
  set_z_control(gc, ZControl::depth_writes, test && gc->depth.write);
  // GL_ALWAYS rejects no fragment, and depth writes are already off here, so running the unit
  // leaves the depth buffer as it was.
  if (!test && !chip_writes_color(gc)) {
    // The chip masks colour in its depth unit, which must then run.
    set_z_control(gc, ZControl::function, compare_code(GL_ALWAYS));
    return set_z_control(gc, ZControl::test, 1);
  }
  if (test) set_z_control(gc, ZControl::function, compare_code(gc->depth.func));
  set_z_control(gc, ZControl::test, test);
  set_draw_control(gc, DrawControl::depth_test, test);
}

// `color` is the one colour factor that this side can have: the other side's.
std::optional<uint32_t> blend_code(const GLContext* gc, GLenum factor, GLenum color) {
  // Without stored alpha the destination's is 1.
  if (gc->visual.alpha_bits == 0 && factor == GL_DST_ALPHA) factor = GL_ONE;
  if (gc->visual.alpha_bits == 0 && factor == GL_ONE_MINUS_DST_ALPHA) factor = GL_ZERO;
  const GLenum one_minus_color = color == GL_SRC_COLOR ? GL_ONE_MINUS_SRC_COLOR : GL_ONE_MINUS_DST_COLOR;
  // The index is the chip's code. Code 2 means the destination's colour on the source side and the
  // source's colour on the destination side.
  const GLenum by_code[] = {GL_ZERO, GL_ONE, color, one_minus_color, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  for (uint32_t code = 0; code < std::size(by_code); ++code) {
    if (by_code[code] == factor) return code;
  }
  // A factor outside the table, such as GL_SRC_ALPHA_SATURATE, sends blending to software.
  return std::nullopt;
}

void update_blend_alpha(GLContext* gc) {
  const ColorBufferState& state = gc->color_buffer;
  const bool blend = gc->enables.has(Enable::blend);
  // Disabled blending is expressed as source times one plus destination times zero, codes 1 and 0.
  const std::optional source = blend_code(gc, blend ? state.blend_src : GL_ONE, GL_DST_COLOR);
  const std::optional destination = blend_code(gc, blend ? state.blend_dst : GL_ZERO, GL_SRC_COLOR);
  gc->device.fallback_reasons.set(Fallback::blend, !source || !destination);
  // The software path draws in this case, so the fields below may keep their old values.
  if (!source || !destination) return;
  set_draw_control(gc, DrawControl::blend_src, *source);
  set_draw_control(gc, DrawControl::blend_dst, *destination);

  const bool alpha_test = gc->enables.has(Enable::alpha_test);
  set_draw_control(gc, DrawControl::alpha_test, alpha_test);
  // The alpha test has a bit in both registers, and they must agree.
  set_z_control(gc, ZControl::alpha_test, alpha_test);
  if (alpha_test) {
    set_draw_control(gc, DrawControl::alpha_function, compare_code(state.alpha_func));
    set_draw_control(gc, DrawControl::alpha_reference, alpha_reference_step(gc));
  }
  set_draw_control(gc, DrawControl::dither, gc->enables.has(Enable::dither) && gc->visual.color_bits == 16);
}

// A smooth line fades out by interpolation, whatever the shade model.
void update_shading(GLContext* gc) {
  // Unfilled polygons count because their edges are drawn as lines.
  const bool draws_lines = gc->vb.prim_class == PrimitiveClass::lines || gc->enables.has(Enable::unfilled);
  set_draw_control(gc, DrawControl::smooth,
                   gc->lighting.shade_model != GL_FLAT || (draws_lines && gc->enables.has(Enable::line_smooth)));
}

void update_draw_buffer(GLContext* gc) {
  const GLenum buffer = gc->color_buffer.draw_buffer;
  // Only the front buffer is shared with other windows, so drawing to it may have to be kept to
  // the visible part.
  const bool keep_to_visible =
      (buffer == GL_FRONT || buffer == GL_FRONT_AND_BACK) && drawable_has_ownership_mask(gc->drawable);
  gc->raster_flags.set(Raster::ownership, keep_to_visible);
  if (std::exchange(gc->device.per_clip_rect, keep_to_visible) != keep_to_visible) gc->dirty |= Dirty::fallback;
  select_draw_buffer(gc);
}

void update_software_path(GLContext* gc) {
  constexpr auto beyond_the_chip =
      Enable::color_logic_op | Enable::stencil_test | Enable::polygon_stipple | Enable::line_stipple;
  DeviceState& device = gc->device;
  const ColorMask& mask = gc->color_buffer.mask;
  // The chip can write all of the colour or none. Red alone is therefore a partial mask, while a
  // mask with everything off is not: chip_writes_color is false for it.
  const bool partial_mask = chip_writes_color(gc) && !(mask.red && mask.green && mask.blue && mask.alpha);
  device.fallback_reasons.set(Fallback::enable, gc->enables.general.any(beyond_the_chip) || partial_mask);

  // Feedback and the raster position want transformed vertices rather than pixels, so they leave
  // the chip even when it could draw the state.
  const bool software = device.fallback_reasons.any() || gc->render_mode == GL_FEEDBACK ||
                        gc->vb.prim_class == PrimitiveClass::raster_position;
  if (std::exchange(device.software_path, software) != software) gc->dirty |= Dirty::fallback;
}

void hw_validate_state(GLContext* gc) {
  // A reference, so that a bit raised by one step is seen by the tests below it. If a new mask
  // stops colour writes, for example, update_color_writes raises Dirty::depth and update_z_control
  // runs in this same pass.
  DirtyBits& dirty = gc->dirty;
  if (dirty.any(Dirty::texture_enable | Dirty::texture)) validate_texture_enable(gc);
  if (dirty.any(Dirty::color_mask | Dirty::draw_buffer)) update_color_writes(gc);
  if (dirty.has(Dirty::window)) {
    update_window_clip_rect(gc);
    gc->procs.window_changed(gc);
  }
  if (dirty.has(Dirty::line)) dirty |= Dirty::fragment;
  if (dirty.has(Dirty::fragment)) {
    update_blend_alpha(gc);
    dirty |= Dirty::fallback;
  }
  if (dirty.any(Dirty::fragment | Dirty::vertex_format | Dirty::render_mode)) update_shading(gc);
  if (dirty.has(Dirty::depth)) update_z_control(gc);
  if (dirty.any(Dirty::texture | Dirty::texture_enable | Dirty::render_mode)) update_texture_regs(gc);
  if (dirty.has(Dirty::draw_buffer)) update_draw_buffer(gc);
  // Runs at every validation, after the steps that set fallback reasons and before the fog, since
  // it may itself raise Dirty::fallback.
  update_software_path(gc);
  if (dirty.any(Dirty::fallback | Dirty::render_mode | Dirty::fog)) update_fog(gc);
  if (dirty.has(Dirty::lighting)) {
    set_draw_control(gc, DrawControl::separate_specular,
                     gc->enables.has(Enable::lighting) && gc->lighting.color_control == GL_SEPARATE_SPECULAR_COLOR_EXT);
  }
  // Comes last, when the path and the dirty bits are settled.
  validate_vertex_pipeline(gc);
}

void validate_once(GLContext* gc) {
  // Takes the window's changes and empties them, so that what arrives during this pass is kept
  // apart for the next one.
  gc->dirty |= std::exchange(gc->device.window_changes, {});
  gc->device.buffers_outdate_procs = false;
  hw_validate_state(gc);
  // A bit raised for a step that has already run is lost here, so steps may raise bits only for
  // later ones.
  gc->dirty = {};
}

// The chip has one colour buffer register, and cannot keep alpha.
bool chip_can_draw_into(const GLContext* gc) {
  // Relies on draw_kinds and draw_both, which select_draw_buffer must set first.
  return gc->buffers.drawable_by_chip.all(gc->device.draw_kinds) && !gc->buffers.draw_both &&
         gc->visual.alpha_bits == 0 && !gc->device.flags.has(DriverFlag::display_8_bit);
}

}  // namespace

void validate_and_flush_deferred(GLContext* gc) {
  DeviceState& device = gc->device;
  validate_once(gc);
  // The postponed clear waits until no drawing lock is held and no primitive is open.
  if (device.deferred_clear && device.lock_depth == 0 && gc->begin_state != BeginState::inside) {
    // Reset before glClear, so that a validation started from within it does not clear again.
    device.deferred_clear = false;
    gc->begin_state = BeginState::outside;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // The window may have changed during the first pass, or the clear may have dirtied state. There
  // is one repetition at most; anything newer waits for the next validation.
  if (device.window_changes.any() || gc->dirty.any()) validate_once(gc);
}

void select_draw_buffer(GLContext* gc) {
  DeviceState& device = gc->device;
  SoftwareBuffers& buffers = gc->buffers;
  const GLenum name = gc->color_buffer.draw_buffer;
  // In a double-buffered visual every name but GL_FRONT selects the back buffer. GL_FRONT_AND_BACK
  // thus draws to the back with draw_both set, and both kinds enter draw_kinds.
  const bool to_back = gc->visual.double_buffered && name != GL_FRONT;
  const bool from_back = gc->visual.double_buffered && gc->pixel.transfer.read_buffer == GL_BACK;
  buffers.draw = to_back ? &buffers.back : &buffers.front;
  buffers.read = from_back ? &buffers.back : &buffers.front;
  buffers.draw_both = to_back && name == GL_FRONT_AND_BACK;
  device.read_kinds = from_back ? BufferKind::back : BufferKind::front;

  BufferKinds kinds;
  kinds.set(BufferKind::back, to_back);
  kinds.set(BufferKind::front, !to_back || buffers.draw_both);
  kinds.set(BufferKind::depth, gc->visual.has_depth);
  if (std::exchange(device.draw_kinds, kinds) != kinds) device.registers.dirty |= RegisterDirty::color_buffer;

  install_drawing_lock(gc, !device.flags.has(DriverFlag::display_8_bit));
  // Drawing to the front decides the lock, even when the back buffer is drawn into as well.
  if (kinds.has(BufferKind::front))
    device.lock = hw_lock_via_surface;
  else
    device.lock = device.flags.has(DriverFlag::full_screen) ? hw_lock : hw_lock_shared;

  const bool falls_back = !chip_can_draw_into(gc);
  // Only a change of the answer needs the colour buffer register again and a new choice of path.
  if (falls_back == device.fallback_reasons.has(Fallback::draw_buffer)) return;
  device.fallback_reasons.set(Fallback::draw_buffer, falls_back);
  device.registers.dirty |= RegisterDirty::color_buffer;
  gc->dirty |= Dirty::fallback;
}

void update_cull_bits(GLContext* gc, bool on) {
  constexpr uint32_t cull_all = 0, cull_none = 1, cull_clockwise = 2, cull_counterclockwise = 3;
  const PolygonState& polygon = gc->polygon;
  uint32_t code = cull_none;
  if (on) {
    // The winding to drop. With GL_BACK culled and GL_CCW in front, both comparisons are false,
    // hence equal, and clockwise triangles go.
    const bool clockwise = (polygon.cull_face == GL_FRONT) == (polygon.front_face == GL_CW);
    code = polygon.cull_face == GL_FRONT_AND_BACK ? cull_all : clockwise ? cull_clockwise : cull_counterclockwise;
  }
  set_draw_control(gc, DrawControl::cull, code);
}

// Names no state as changed, so by itself it calls only for the steps that run at every
// validation.
void request_revalidate(GLContext* gc) { invalidate(gc, {}); }

// The caller takes over the pending clear: the flag is gone afterwards, and validation will not
// issue it.
bool take_deferred_clear(GLContext* gc) { return std::exchange(gc->device.deferred_clear, false); }

}  // namespace zephrel
