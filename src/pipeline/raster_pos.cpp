// glRasterPos: one vertex goes through the stages of a batch, and is kept rather than drawn.
#include "base/math.h"
#include "gl/entry_points.h"
#include "pipeline/attribute_forms.h"
#include "pipeline/batch.h"
#include "pipeline/pipeline.h"
#include "pipeline/render.h"

namespace zephrel {
namespace {

// Runs a single position through the batch stages in slot 0 and keeps the outcome as the context's
// raster position. The state is validated for the raster class first, since that can change the
// procedures used.
float fog_distance(const GLContext* gc, const Vec4& position) {
  if (gc->fog.coordinate_source == GL_FOG_COORDINATE_EXT) return math::abs(gc->current.fog_coord);
  return math::abs(matrix_transform4(position, gc->matrices.modelview.top->matrix).z);
}

void raster_pos(const Vec4& position, BatchFormat format) {
  GLContext* gc = context_outside_begin();
  if (!gc) return;

  VertexBuffer& vb = gc->vb;
  // Makes the next glBegin with attenuated points set up round points again.
  vb.drew_points = false;
  set_primitive_class(gc, PrimitiveClass::raster_position);
  validate_if_needed(gc);
  if (vb.immediate_installed != Installed::yes) install_immediate_arrays(gc);

  vb.imm_positions[0] = position;
  latch_normal_colour_edge_texcoord_fog(gc, 0);
  vb.batch_format = format;
  set_batch_traits(gc, {});
  open_batch(gc, GL_POINTS, 1);
  RasterPosition& raster = gc->raster_pos;
  // If the vertex is rejected, only the valid flag changes; the old vertex and distance stay.
  raster.valid = vb.pipeline.process(gc);
  if (raster.valid) {
    make_raster_vertex(gc, &raster.vertex, 0);
    raster.distance = fog_distance(gc, position);
    if (gc->render_mode == GL_SELECT) select_point(gc, &raster.vertex);
  }
  close_batch(gc);
}

// The argument count picks the format, so three coordinates ask for position_format(3).
template <class... T>
void set_raster_pos(T... coordinates) {
  raster_pos(make_coordinates(coordinates...), position_format(sizeof...(T)));
}

}  // namespace

COORDINATE_COMMANDS(glRasterPos, 2, set_raster_pos)
COORDINATE_COMMANDS(glRasterPos, 3, set_raster_pos)
COORDINATE_COMMANDS(glRasterPos, 4, set_raster_pos)

}  // namespace zephrel
