// From the GL state to the stages that a flush runs and the procedures that draw. All but the lighting takes a few
// tests to derive, so it is derived whole at every validation rather than by the bits that changed.
#include "chip/chip.h"
#include "chip/command_buffer.h"
#include "chip/emit.h"
#include "pipeline/batch.h"
#include "pipeline/lighting.h"
#include "pipeline/pipeline.h"
#include "pipeline/point_square.h"
#include "pipeline/render.h"

namespace zephrel {
namespace {

// Changes that spoil a locked range's processed vertices even when the same stages run as before.
constexpr DirtyBits vertex_state =
    Dirty::lighting | Dirty::fog | Dirty::texgen | Dirty::clip_planes | Dirty::render_mode;

// A raster position keeps its texture coordinates for a pixel rectangle, which may be drawn once texturing is on.
void derive_texcoord_work(GLContext* gc) {
  VertexBuffer& vb = gc->vb;
  if (!gc->texture.on && vb.prim_class != PrimitiveClass::raster_position) return;
  vb.format_bits |= VertexFormat::texcoords;

  for (int coordinate = 0; coordinate < 4; ++coordinate) {
    if (!gc->enables.generates(coordinate)) continue;
    const GLenum mode = gc->texture.gen[coordinate].mode;
    vb.work_bits |= FlushWork::texgen;
    if (mode != GL_OBJECT_LINEAR) vb.work_bits |= FlushWork::eye_positions;
    if (mode == GL_SPHERE_MAP) vb.work_bits |= FlushWork::eye_normals;
  }

  const MatrixType matrix = gc->matrices.texture.top->matrix.type;
  if (matrix != MatrixType::identity) vb.work_bits |= FlushWork::texture_matrix;
  if (matrix == MatrixType::general || gc->enables.has(TextureEnable::gen_q)) {
    vb.format_bits |= VertexFormat::projective_state;
  }
}

void derive_lighting_work(GLContext* gc) {
  if (!gc->enables.has(Enable::lighting)) return;
  VertexBuffer& vb = gc->vb;
  vb.work_bits |= FlushWork::lighting;
  if (gc->derived_lighting.in_eye_space()) vb.work_bits |= FlushWork::eye_positions | FlushWork::eye_normals;
  if (gc->lighting.two_sided) vb.render_flags |= Render::two_sided;
  if (gc->lighting.color_control == GL_SEPARATE_SPECULAR_COLOR_EXT) {
    vb.work_bits |= FlushWork::separate_specular;
    vb.format_bits |= VertexFormat::separate_specular;
    vb.render_flags |= Render::separate_specular;
  }
}

void derive_fog_work(GLContext* gc) {
  VertexBuffer& vb = gc->vb;
  if (!vb.vertex_fog) return;
  vb.work_bits |= FlushWork::fog;
  vb.format_bits |= VertexFormat::fog;
  if (gc->fog.coordinate_source != GL_FOG_COORDINATE_EXT) vb.work_bits |= FlushWork::eye_positions;
}

void derive_polygon_work(GLContext* gc) {
  VertexBuffer& vb = gc->vb;
  const bool polygons = vb.prim_class == PrimitiveClass::polygons;
  const bool unfilled = polygons && gc->enables.has(Enable::unfilled);
  if (unfilled) {
    vb.work_bits |= FlushWork::edge_flags;
    vb.render_flags |= Render::unfilled;
  }
  if (polygons && (offset_enabled(gc, gc->polygon.front_mode) || offset_enabled(gc, gc->polygon.back_mode))) {
    vb.render_flags |= Render::offset;
  }
  // Points and lines reach the chip as triangles too, and must not be culled.
  update_cull_bits(gc, polygons && !unfilled && gc->enables.has(Enable::cull_face));
}

// An attenuated point takes its size from its distance to the eye.
void derive_point_work(GLContext* gc) {
  VertexBuffer& vb = gc->vb;
  if (!gc->point.attenuated) return;
  const PolygonState& polygon = gc->polygon;
  const bool polygon_points = polygon.front_mode == GL_POINT || polygon.back_mode == GL_POINT;
  if (vb.prim_class == PrimitiveClass::points || (vb.prim_class == PrimitiveClass::polygons && polygon_points)) {
    vb.work_bits |= FlushWork::eye_positions;
  }
}

void choose_point_and_line_procs(GLContext* gc) {
  VertexBuffer& vb = gc->vb;
  if (gc->device.software_path) {
    vb.point_proc = gc->point.attenuated && gc->render_mode == GL_RENDER ? sw_round_point : sw_point;
    vb.line_proc = sw_line;
    return;
  }
  vb.point_proc = gc->point.attenuated ? emit_point_quad : emit_point;
  vb.chip_point_side = chip_point_side(gc->point.size.aliased, gc->enables.has(Enable::point_smooth));
  if (!gc->enables.has(Enable::line_smooth)) {
    vb.line_proc = emit_wide_line;
  } else {
    vb.line_proc = gc->enables.has(Enable::depth_test) || gc->texture.on ? emit_wide_line2 : emit_line_quad;
  }
}

// Taking the drawing lock validates once more when the texture has changed roads, and then a batch is open.
void resume_batch(GLContext* gc, VertexFormatBits format) {
  set_batch_traits(gc, {.one_color = format.has(VertexFormat::constant_color),
                        .projective = format.has(VertexFormat::projective_batch),
                        .texcoords2 = format.has(VertexFormat::texcoords2)});
  gc->vb.pipeline.choose_flush(gc);
}

}  // namespace

void set_vertex_fog(GLContext* gc, bool on) { gc->vb.vertex_fog = on; }

void validate_vertex_pipeline(GLContext* gc) {
  VertexBuffer& vb = gc->vb;
  if (gc->dirty.has(Dirty::lighting)) {
    light_validate(gc);
    pick_color_material_procs(gc);
  }
  if (gc->dirty.any(vertex_state)) gc->arrays.changed = ClientArray::all;

  vb.work_bits = gc->enables.clip_planes ? FlushWork::user_clip | FlushWork::eye_positions : FlushWorkBits{};
  vb.render_flags = gc->lighting.shade_model == GL_FLAT ? Render::flat : RenderFlags{};
  const VertexFormatBits last_format = std::exchange(vb.format_bits, {});
  derive_texcoord_work(gc);
  derive_lighting_work(gc);
  derive_fog_work(gc);
  derive_polygon_work(gc);
  derive_point_work(gc);

  select_vertex_latch(gc);
  choose_render_mode_functions(gc);
  choose_point_and_line_procs(gc);
  vb.format_changed = true;
  vb.rechoose_flush = true;
  if (gc->begin_state == BeginState::inside) resume_batch(gc, last_format);

  // A raster position draws nothing, and text sets one before every string.
  if (gc->device.software_path && vb.prim_class != PrimitiveClass::raster_position) {
    gc->dirty = Dirty::all;
    validate_state(gc);
    drain_chip(gc);
  }
}

}  // namespace zephrel
