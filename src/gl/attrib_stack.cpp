// glPushAttrib, glPopAttrib and their client twins.
#include "gl/attrib_stack.h"

#include "gl/capabilities.h"
#include "gl/entry_points.h"
#include "gl/memory.h"
#include "pipeline/arrays.h"
#include "pipeline/lighting.h"
#include "texture/texture.h"

namespace zephrel {

// Saves groups of GL state on per-context stacks and puts them back. A push takes the record of
// the next free level, notes the mask in it and copies state; the pop goes by that stored mask to
// decide what returns. Plain server groups pass through one list that serves both directions,
// while enables and textures have paths of their own. A server pop restores the values first, then
// switches the enables, then derives what the plain assignments left out of date, and leaves the
// rest to validation through dirty bits.
struct AttribRecord {
  GLbitfield mask;
  EnableBits enables;
  AccumState accum;
  ColorBufferState color_buffer;
  CurrentAttributes current;
  RasterPosition raster_pos;
  DepthState depth;
  EvalGrids grids;
  FogState fog;
  HintState hints;
  LightingState lighting;
  LineState line;
  GLuint list_base;
  PixelTransferState pixel_transfer;
  PointState point;
  PolygonState polygon;
  PolygonStipple polygon_stipple;
  WindowBox scissor;
  StencilState stencil;
  TextureAttributes texture;
  TransformState transform;
  ViewportState viewport;
};

// A push fills all of this whatever the mask says; the mask takes effect only at the pop.
struct ClientAttribRecord {
  GLbitfield mask;
  PixelStoreModes pack, unpack;
  ClientArraySet arrays;
};

namespace {

// Calls visit(group bit, the context's state, the record's copy, what a restore makes dirty) for each group that is
// plain data.
template <class Visit>
void for_each_group(GLContext* gc, AttribRecord& saved, Visit visit) {
  constexpr DirtyBits none;
  visit(GL_ACCUM_BUFFER_BIT, gc->accum, saved.accum, none);
  visit(GL_COLOR_BUFFER_BIT, gc->color_buffer, saved.color_buffer,
        Dirty::fragment | Dirty::draw_buffer | Dirty::color_mask | Dirty::logic_op);
  visit(GL_CURRENT_BIT, gc->current, saved.current, none);
  // GL_CURRENT_BIT covers two members of the context and so is visited twice. A visitor must test
  // the mask at each call and not count on one call per bit.
  visit(GL_CURRENT_BIT, gc->raster_pos, saved.raster_pos, none);
  visit(GL_DEPTH_BUFFER_BIT, gc->depth, saved.depth, Dirty::depth);
  visit(GL_EVAL_BIT, gc->eval.grids, saved.grids, none);
  visit(GL_FOG_BIT, gc->fog, saved.fog, Dirty::fog);
  visit(GL_HINT_BIT, gc->hints, saved.hints, Dirty::fog);
  visit(GL_LIGHTING_BIT, gc->lighting, saved.lighting, Dirty::lighting | Dirty::fragment);
  visit(GL_LINE_BIT, gc->line, saved.line, Dirty::line);
  visit(GL_LIST_BIT, gc->lists.base, saved.list_base, none);
  visit(GL_PIXEL_MODE_BIT, gc->pixel.transfer, saved.pixel_transfer, Dirty::pixel | Dirty::draw_buffer);
  visit(GL_POINT_BIT, gc->point, saved.point, Dirty::point);
  visit(GL_POLYGON_BIT, gc->polygon, saved.polygon, Dirty::polygon | Dirty::render_mode | Dirty::polygon_offset);
  visit(GL_POLYGON_STIPPLE_BIT, gc->polygon_stipple, saved.polygon_stipple, Dirty::stipple | Dirty::polygon);
  visit(GL_SCISSOR_BIT, gc->scissor, saved.scissor, Dirty::window);
  visit(GL_STENCIL_BUFFER_BIT, gc->stencil, saved.stencil, Dirty::stencil);
  visit(GL_TRANSFORM_BIT, gc->transform, saved.transform, Dirty::clip_planes);
  visit(GL_VIEWPORT_BIT, gc->viewport, saved.viewport, Dirty::window | Dirty::fog);
}

// Only bits of the general word belong here. Lights, maps, clip planes and texture enables have
// words of their own, which enables_after_pop copies whole.
struct GroupEnables {
  GLbitfield group;
  Flags<Enable> enables;
};

constexpr GroupEnables group_enables[] = {
    {GL_COLOR_BUFFER_BIT,
     Enable::alpha_test | Enable::blend | Enable::index_logic_op | Enable::dither | Enable::color_logic_op},
    {GL_DEPTH_BUFFER_BIT, Enable::depth_test},
    {GL_EVAL_BIT, Enable::auto_normal},
    {GL_FOG_BIT, Enable::fog},
    {GL_LIGHTING_BIT, Enable::lighting | Enable::color_material},
    {GL_LINE_BIT, Enable::line_smooth | Enable::line_stipple},
    {GL_POINT_BIT, Enable::point_smooth},
    {GL_POLYGON_BIT, Enable::polygon_smooth | Enable::cull_face | Enable::polygon_stipple | Enable::offset_point |
                         Enable::offset_line | Enable::offset_fill},
    {GL_SCISSOR_BIT, Enable::scissor_test},
    {GL_STENCIL_BUFFER_BIT, Enable::stencil_test},
    {GL_TRANSFORM_BIT, Enable::normalize},
};

// Starts from the enables in force now and overwrites just those that the saved groups own. With a
// mask of GL_FOG_BIT, Enable::fog comes from the record, while Enable::blend stays as it is now
// even if it was switched after the push. Nothing is switched here: set_enable_bits has to carry
// the result out.
EnableBits enables_after_pop(EnableBits enables, const AttribRecord& saved) {
  // GL_ENABLE_BIT covers all the enables, so the other groups in the mask have nothing to add.
  if (saved.mask & GL_ENABLE_BIT) return saved.enables;
  for (const GroupEnables& row : group_enables) {
    if (saved.mask & row.group) enables.general.assign(row.enables, saved.enables.general);
  }
  if (saved.mask & GL_EVAL_BIT) enables.maps = saved.enables.maps;
  if (saved.mask & GL_LIGHTING_BIT) enables.lights = saved.enables.lights;
  if (saved.mask & GL_TEXTURE_BIT) enables.texture = saved.enables.texture;
  if (saved.mask & GL_TRANSFORM_BIT) enables.clip_planes = saved.enables.clip_planes;
  return enables;
}

// What the groups' own commands derive at once rather than at validation.
void rederive_after_pop(GLContext* gc, GLbitfield mask) {
  // The polygon modes may just have been assigned directly, and set_enable_bits does not reach
  // Enable::unfilled, which has no row among the capabilities.
  update_unfilled_bit(gc);
  // Switching GL_COLOR_MATERIAL does this too, but a pop can also change its face or mode while it
  // stays on.
  pick_color_material_procs(gc);
  apply_color_material(gc);
  mark_arrays_changed(gc);
  // The mode was written straight into the state. Issuing the command again brings along what
  // glMatrixMode does beyond storing it.
  if (mask & GL_TRANSFORM_BIT) glMatrixMode(gc->transform.matrix_mode);
  if (mask & GL_VIEWPORT_BIT) {
    update_depth_range(gc);
    gc->procs.viewport_changed(gc);
  }
}

// Between the window's rows and OpenGL's, both ways.
void flip_raster_rows(const GLContext* gc, RasterPosition& raster) {
  raster.vertex.window.y = to_window_y(gc, raster.vertex.window.y);
}

// Both return null after recording an error.

template <class Record, int Depth>
Record* push_record(GLContext* gc, AttribStack<Record, Depth>& stack, GLbitfield mask) {
  // The depth is both the number of levels in use and the index of the next free one: at 0 a push
  // fills records[0] and leaves 1.
  if (stack.depth == Depth) {
    gl_record_error(GL_STACK_OVERFLOW);
    return nullptr;
  }
  // A reference, so that a new record stays in its slot for later pushes at this level. A reused
  // record still holds groups from an earlier push, which is why a pop may read only the groups in
  // its mask.
  Record*& record = stack.records[stack.depth];
  if (!record) record = allocate<Record>(gc);
  if (!record) {
    gl_record_error(GL_OUT_OF_MEMORY);
    return nullptr;
  }
  record->mask = mask;
  // Counted only once the record exists, so a failed push leaves the stack as it was and no pop
  // meets an empty level.
  ++stack.depth;
  return record;
}

template <class Record, int Depth>
Record* pop_record(AttribStack<Record, Depth>& stack) {
  // The record stays allocated, and its contents hold until the next push at this level.
  if (stack.depth > 0) return stack.records[--stack.depth];
  gl_record_error(GL_STACK_UNDERFLOW);
  return nullptr;
}

}  // namespace

void free_attrib_stacks(GLContext* gc) {
  // Goes through all the slots and not just up to the depth, because a popped level keeps its
  // record.
  for (AttribRecord*& record : gc->attrib_stacks.server.records) deallocate(gc, record);
  for (ClientAttribRecord*& record : gc->attrib_stacks.client.records) deallocate(gc, record);
}

void APIENTRY glPushAttrib(GLbitfield mask) {
  GLContext* gc = context_outside_begin();
  AttribRecord* saved = gc ? push_record(gc, gc->attrib_stacks.server, mask) : nullptr;
  if (!saved) return;
  // Saved whole for any mask, since many groups own a few enables. The pop picks out those that
  // count.
  saved->enables = gc->enables;
  for_each_group(gc, *saved, [&](GLbitfield group, const auto& state, auto& copy, DirtyBits) {
    if (mask & group) copy = state;
  });
  // The buffers of a window count their rows from the top, so the position is saved as OpenGL counts them: the window
  // may have another height, or be another window, at the pop.
  if (mask & GL_CURRENT_BIT) flip_raster_rows(gc, saved->raster_pos);
  if (mask & GL_TEXTURE_BIT) save_texture_attributes(gc, &saved->texture);
}

void APIENTRY glPopAttrib() {
  GLContext* gc = context_outside_begin();
  AttribRecord* saved = gc ? pop_record(gc->attrib_stacks.server) : nullptr;
  if (!saved) return;
  const GLbitfield mask = saved->mask;
  for_each_group(gc, *saved, [&](GLbitfield group, auto& state, const auto& copy, DirtyBits dirty) {
    if (!(mask & group)) return;
    // There is no comparison with the present value, so a restored group is invalidated even when
    // nothing in it differs.
    state = copy;
    invalidate(gc, dirty);
  });
  // Flips the context's copy, once the loop has overwritten it, by the window as it is now. The
  // record itself keeps OpenGL's rows.
  if (mask & GL_CURRENT_BIT) flip_raster_rows(gc, gc->raster_pos);
  if (mask & GL_TEXTURE_BIT) {
    restore_texture_attributes(gc, saved->texture);
    invalidate(gc, Dirty::texture_enable | Dirty::texture | Dirty::texgen);
  }
  // Comes after the groups, because a switch of GL_COLOR_MATERIAL applies the colour material at
  // once and has to work on the restored state.
  set_enable_bits(gc, enables_after_pop(gc->enables, *saved));
  rederive_after_pop(gc, mask);
  // Raised for any mask, even an empty one.
  invalidate(gc, Dirty::summary | Dirty::fallback);
}

void APIENTRY glPushClientAttrib(GLbitfield mask) {
  GLContext* gc = context_outside_begin();
  ClientAttribRecord* saved = gc ? push_record(gc, gc->attrib_stacks.client, mask) : nullptr;
  if (!saved) return;
  saved->pack = gc->pixel.pack;
  saved->unpack = gc->pixel.unpack;
  saved->arrays = gc->arrays;
}

void APIENTRY glPopClientAttrib() {
  GLContext* gc = context_outside_begin();
  const ClientAttribRecord* saved = gc ? pop_record(gc->attrib_stacks.client) : nullptr;
  if (!saved) return;
  if (saved->mask & GL_CLIENT_PIXEL_STORE_BIT) {
    gc->pixel.pack = saved->pack;
    gc->pixel.unpack = saved->unpack;
  }
  if (saved->mask & GL_CLIENT_VERTEX_ARRAY_BIT) {
    // Assigning through the base writes just the part that the push saved; what ClientArrayState
    // adds to it is left alone.
    static_cast<ClientArraySet&>(gc->arrays) = saved->arrays;
    mark_arrays_changed(gc);
  }
}

}  // namespace zephrel
