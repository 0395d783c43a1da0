// The four glGet forms, off one table of names.
#include "gl/capabilities.h"
#include "gl/context.h"
#include "gl/entry_points.h"
#include "gl/query_value.h"
#include "gl/token_table.h"
#include "texture/texture.h"

namespace zephrel {

namespace {

// Answers glGetBooleanv, glGetIntegerv, glGetFloatv and glGetDoublev from one table that pairs a
// GL name with a function reading its value from the context. The function returns a QueryValue,
// which holds one or more values and writes itself out in the caller's type, so an entry needs no
// knowledge of which form was called. A name that is not in the table is tried as a capability,
// and only when that fails too is it an error. Nothing here changes the state that it reads.
struct Query {
  // The key that the table is sorted by and looked up with.
  GLenum name;
  // A plain function pointer, which the lambdas from QUERY convert to because they capture
  // nothing. That is also what lets the whole table be a constant: the context comes in with the
  // call and is not stored.
  QueryValue (*answer)(const GLContext& gc);
};

// Marks values that GL maps linearly for the integer form, with 1.0 becoming the largest integer,
// instead of rounding them. Without it a depth range of 0 to 1 would come back to glGetIntegerv as
// a bare 0 and 1. Colours that are stored scaled go through QueryValue::scaled_color instead.
constexpr QueryValue normalised(QueryValue value) { return QueryValue::normalised(value); }
// Gives the viewport and the scissor box the order that GL returns them in: the corner first, then
// the size.
constexpr QueryValue box(const WindowBox& b) { return {b.x, b.y, b.width, b.height}; }

// The colour that vertices get, not the floats that it may have come as.
QueryValue packed_current_color(const GLContext& gc) {
  // The packed colour holds alpha in the top byte, then red, green and blue. The cast keeps only
  // the low eight bits after the shift, so for 0x80FF4020 a shift of 16 leaves 0xFF for red, and a
  // shift of 24 leaves 0x80 for alpha.
  const auto channel = [&](int shift) { return to_unit(static_cast<uint8_t>(gc.current.packed_color >> shift)); };
  // Puts the channels into GL's order of red, green, blue, alpha, which is not the order of the
  // bytes.
  return normalised({channel(16), channel(8), channel(0), channel(24)});
}

// Assembles the four values of GL_CURRENT_RASTER_POSITION. The vertex keeps y in the renderer's
// own window coordinates, so it passes through to_window_y, just as the feedback records do; the
// two ways of reading the raster position would disagree otherwise. The fourth value is the
// clip-space w and not a constant 1.
QueryValue raster_position(const GLContext& gc) {
  const RasterVertex& vertex = gc.raster_pos.vertex;
  return {vertex.window.x, to_window_y(&gc, vertex.window.y), vertex.window.z, vertex.clip_w};
}

// Makes one table entry from a name and the expressions that answer it. The expressions may use
// gc, which is the lambda's parameter, and are evaluated anew on each query, so the entry follows
// the live state. They are variadic because some names have several values: GL_POLYGON_MODE lists
// the front and the back mode, and both land in the braces that build the QueryValue. Entries that
// return constants never touch gc, hence the maybe_unused.
#define QUERY(name, ...)                                                                   \
  Query {                                                                                  \
    name, []([[maybe_unused]] const GLContext& gc) -> QueryValue { return {__VA_ARGS__}; } \
  }
// Pastes _SIZE onto the name of the map to get the name to query, and uses the map's own enum to
// find its slot. The map enums are consecutive from GL_PIXEL_MAP_I_TO_I, so GL_PIXEL_MAP_I_TO_R,
// two further on, reads maps[2]. The maps array has to keep the order of the enums.
#define PIXEL_MAP_QUERY(map) QUERY(map##_SIZE, gc.pixel.maps[map - GL_PIXEL_MAP_I_TO_I].size)

// Sorted during compilation, so entries can stand here grouped by subject and a new one can go
// wherever it reads best. Some answers are fixed and have to agree with code elsewhere: no stereo
// and no auxiliary buffers matches glDrawBuffer, which refuses the right and auxiliary buffers.
// Others return what the application asked for and not what is in use, as GL_DRAW_BUFFER does with
// draw_buffer_name. Names that are switched with glEnable need no entry unless query_capability
// does not know them.
constexpr auto queries = sorted_by_name(std::to_array<Query>({
    // Current values
    QUERY(GL_CURRENT_COLOR, packed_current_color(gc)),
    QUERY(GL_CURRENT_INDEX, gc.current.index),
    QUERY(GL_CURRENT_NORMAL, normalised(gc.current.normal)),
    QUERY(GL_CURRENT_TEXTURE_COORDS, gc.current.texcoord),
    QUERY(GL_CURRENT_FOG_COORDINATE_EXT, gc.current.fog_coord),
    QUERY(GL_EDGE_FLAG, gc.current.edge_flag != 0),
    QUERY(GL_CURRENT_RASTER_POSITION, raster_position(gc)),
    QUERY(GL_CURRENT_RASTER_POSITION_VALID, gc.raster_pos.valid),
    QUERY(GL_CURRENT_RASTER_DISTANCE, gc.raster_pos.distance),
    QUERY(GL_CURRENT_RASTER_COLOR, QueryValue::scaled_color(gc.raster_pos.vertex.color)),
    QUERY(GL_CURRENT_RASTER_INDEX, 1.0f),
    QUERY(GL_CURRENT_RASTER_TEXTURE_COORDS, gc.raster_pos.vertex.texcoord),

    // Vertex arrays
    QUERY(GL_VERTEX_ARRAY_SIZE, gc.arrays.vertex.size),
    QUERY(GL_VERTEX_ARRAY_TYPE, gc.arrays.vertex.type),
    QUERY(GL_VERTEX_ARRAY_STRIDE, gc.arrays.vertex.user_stride),
    QUERY(GL_VERTEX_ARRAY_COUNT_EXT, gc.arrays.vertex.count),
    QUERY(GL_NORMAL_ARRAY_TYPE, gc.arrays.normal.type),
    QUERY(GL_NORMAL_ARRAY_STRIDE, gc.arrays.normal.user_stride),
    QUERY(GL_NORMAL_ARRAY_COUNT_EXT, gc.arrays.normal.count),
    QUERY(GL_COLOR_ARRAY_SIZE, gc.arrays.color.size),
    QUERY(GL_COLOR_ARRAY_TYPE, gc.arrays.color.type),
    QUERY(GL_COLOR_ARRAY_STRIDE, gc.arrays.color.user_stride),
    QUERY(GL_COLOR_ARRAY_COUNT_EXT, gc.arrays.color.count),
    QUERY(GL_INDEX_ARRAY_TYPE, gc.arrays.index.type),
    QUERY(GL_INDEX_ARRAY_STRIDE, gc.arrays.index.user_stride),
    QUERY(GL_INDEX_ARRAY_COUNT_EXT, gc.arrays.index.count),
    QUERY(GL_TEXTURE_COORD_ARRAY_SIZE, gc.arrays.texcoord.size),
    QUERY(GL_TEXTURE_COORD_ARRAY_TYPE, gc.arrays.texcoord.type),
    QUERY(GL_TEXTURE_COORD_ARRAY_STRIDE, gc.arrays.texcoord.user_stride),
    QUERY(GL_TEXTURE_COORD_ARRAY_COUNT_EXT, gc.arrays.texcoord.count),
    QUERY(GL_EDGE_FLAG_ARRAY_STRIDE, gc.arrays.edge_flag.user_stride),
    QUERY(GL_EDGE_FLAG_ARRAY_COUNT_EXT, gc.arrays.edge_flag.count),
    QUERY(GL_FOG_COORDINATE_ARRAY_TYPE_EXT, gc.arrays.fog_coord.type),
    QUERY(GL_FOG_COORDINATE_ARRAY_STRIDE_EXT, gc.arrays.fog_coord.user_stride),
    QUERY(GL_ARRAY_ELEMENT_LOCK_FIRST_EXT, gc.arrays.lock_first),
    QUERY(GL_ARRAY_ELEMENT_LOCK_COUNT_EXT, gc.arrays.lock_count),

    // Transformation
    QUERY(GL_MATRIX_MODE, gc.transform.matrix_mode),
    QUERY(GL_MODELVIEW_MATRIX, gc.matrices.modelview.top->matrix.m),
    QUERY(GL_PROJECTION_MATRIX, gc.matrices.projection.top->matrix.m),
    QUERY(GL_TEXTURE_MATRIX, gc.matrices.texture.top->matrix.m),
    QUERY(GL_MODELVIEW_STACK_DEPTH, gc.matrices.modelview.depth()),
    QUERY(GL_PROJECTION_STACK_DEPTH, gc.matrices.projection.depth()),
    QUERY(GL_TEXTURE_STACK_DEPTH, gc.matrices.texture.depth()),
    QUERY(GL_VIEWPORT, box(gc.viewport.box)),
    QUERY(GL_DEPTH_RANGE, normalised({gc.viewport.z_near, gc.viewport.z_far})),

    // Lighting and fog
    QUERY(GL_SHADE_MODEL, gc.lighting.shade_model),
    QUERY(GL_COLOR_MATERIAL_FACE, gc.lighting.color_material_face),
    QUERY(GL_COLOR_MATERIAL_PARAMETER, gc.lighting.color_material_mode),
    QUERY(GL_LIGHT_MODEL_AMBIENT, QueryValue::scaled_color(gc.lighting.model_ambient)),
    QUERY(GL_LIGHT_MODEL_LOCAL_VIEWER, gc.lighting.local_viewer),
    QUERY(GL_LIGHT_MODEL_TWO_SIDE, gc.lighting.two_sided),
    QUERY(GL_LIGHT_MODEL_COLOR_CONTROL_EXT, gc.lighting.color_control),
    QUERY(GL_FOG_MODE, gc.fog.mode),
    QUERY(GL_FOG_COLOR, QueryValue::scaled_color(gc.fog.color)),
    QUERY(GL_FOG_INDEX, gc.fog.index),
    QUERY(GL_FOG_DENSITY, gc.fog.density),
    QUERY(GL_FOG_START, gc.fog.start),
    QUERY(GL_FOG_END, gc.fog.end),
    QUERY(GL_FOG_COORDINATE_SOURCE_EXT, gc.fog.coordinate_source),

    // Rasterisation
    QUERY(GL_POINT_SIZE, gc.point.size.requested),
    QUERY(GL_POINT_SIZE_MIN_EXT, gc.point.min_size),
    QUERY(GL_POINT_SIZE_MAX_EXT, gc.point.max_size),
    QUERY(GL_POINT_FADE_THRESHOLD_SIZE_EXT, gc.point.fade_threshold),
    QUERY(GL_DISTANCE_ATTENUATION_EXT, gc.point.attenuation),
    QUERY(GL_LINE_WIDTH, gc.line.width.requested),
    QUERY(GL_LINE_STIPPLE_PATTERN, gc.line.stipple_pattern),
    QUERY(GL_LINE_STIPPLE_REPEAT, gc.line.stipple_repeat),
    QUERY(GL_POLYGON_MODE, gc.polygon.front_mode, gc.polygon.back_mode),
    QUERY(GL_CULL_FACE_MODE, gc.polygon.cull_face),
    QUERY(GL_FRONT_FACE, gc.polygon.front_face),
    QUERY(GL_POLYGON_OFFSET_FACTOR, gc.polygon.offset_factor),
    QUERY(GL_POLYGON_OFFSET_UNITS, gc.polygon.offset_units),

    // Textures
    QUERY(GL_TEXTURE_BINDING_1D, bound_texture_name(&gc, GL_TEXTURE_1D)),
    QUERY(GL_TEXTURE_BINDING_2D, bound_texture_name(&gc, GL_TEXTURE_2D)),
    QUERY(GL_NUM_COMPRESSED_TEXTURE_FORMATS_ARB, compressed_texture_formats.size()),
    QUERY(GL_COMPRESSED_TEXTURE_FORMATS_ARB, compressed_texture_formats),

    // Fragment operations
    QUERY(GL_SCISSOR_BOX, box(gc.scissor)),
    QUERY(GL_ALPHA_TEST_FUNC, gc.color_buffer.alpha_func),
    QUERY(GL_ALPHA_TEST_REF, gc.color_buffer.alpha_reference),
    QUERY(GL_STENCIL_FUNC, gc.stencil.func),
    QUERY(GL_STENCIL_REF, gc.stencil.reference),
    QUERY(GL_STENCIL_VALUE_MASK, gc.stencil.value_mask),
    QUERY(GL_STENCIL_FAIL, gc.stencil.fail),
    QUERY(GL_STENCIL_PASS_DEPTH_FAIL, gc.stencil.depth_fail),
    QUERY(GL_STENCIL_PASS_DEPTH_PASS, gc.stencil.depth_pass),
    QUERY(GL_DEPTH_FUNC, gc.depth.func),
    QUERY(GL_BLEND_SRC, gc.color_buffer.blend_src),
    QUERY(GL_BLEND_DST, gc.color_buffer.blend_dst),
    QUERY(GL_LOGIC_OP_MODE, gc.color_buffer.logic_op),

    // The frame buffer
    QUERY(GL_DRAW_BUFFER, gc.color_buffer.draw_buffer_name),
    QUERY(GL_COLOR_WRITEMASK, gc.color_buffer.mask.red, gc.color_buffer.mask.green, gc.color_buffer.mask.blue,
          gc.color_buffer.mask.alpha),
    QUERY(GL_INDEX_WRITEMASK, gc.color_buffer.index_mask),
    QUERY(GL_DEPTH_WRITEMASK, gc.depth.write),
    QUERY(GL_STENCIL_WRITEMASK, gc.stencil.write_mask),
    QUERY(GL_COLOR_CLEAR_VALUE, normalised(gc.color_buffer.clear)),
    QUERY(GL_INDEX_CLEAR_VALUE, gc.color_buffer.clear_index),
    QUERY(GL_DEPTH_CLEAR_VALUE, normalised(gc.depth.clear)),
    QUERY(GL_STENCIL_CLEAR_VALUE, gc.stencil.clear),
    QUERY(GL_ACCUM_CLEAR_VALUE, normalised(gc.accum.clear)),

    // Pixels
    QUERY(GL_UNPACK_SWAP_BYTES, gc.pixel.unpack.swap_bytes),
    QUERY(GL_UNPACK_LSB_FIRST, gc.pixel.unpack.lsb_first),
    QUERY(GL_UNPACK_ROW_LENGTH, gc.pixel.unpack.row_length),
    QUERY(GL_UNPACK_SKIP_ROWS, gc.pixel.unpack.skip_rows),
    QUERY(GL_UNPACK_SKIP_PIXELS, gc.pixel.unpack.skip_pixels),
    QUERY(GL_UNPACK_ALIGNMENT, gc.pixel.unpack.alignment),
    QUERY(GL_PACK_SWAP_BYTES, gc.pixel.pack.swap_bytes),
    QUERY(GL_PACK_LSB_FIRST, gc.pixel.pack.lsb_first),
    QUERY(GL_PACK_ROW_LENGTH, gc.pixel.pack.row_length),
    QUERY(GL_PACK_SKIP_ROWS, gc.pixel.pack.skip_rows),
    QUERY(GL_PACK_SKIP_PIXELS, gc.pixel.pack.skip_pixels),
    QUERY(GL_PACK_ALIGNMENT, gc.pixel.pack.alignment),
    QUERY(GL_MAP_COLOR, gc.pixel.transfer.map_color),
    QUERY(GL_MAP_STENCIL, gc.pixel.transfer.map_stencil),
    QUERY(GL_INDEX_SHIFT, gc.pixel.transfer.index_shift),
    QUERY(GL_INDEX_OFFSET, gc.pixel.transfer.index_offset),
    QUERY(GL_RED_SCALE, gc.pixel.transfer.scale.r),
    QUERY(GL_GREEN_SCALE, gc.pixel.transfer.scale.g),
    QUERY(GL_BLUE_SCALE, gc.pixel.transfer.scale.b),
    QUERY(GL_ALPHA_SCALE, gc.pixel.transfer.scale.a),
    QUERY(GL_DEPTH_SCALE, gc.pixel.transfer.depth_scale),
    QUERY(GL_RED_BIAS, gc.pixel.transfer.bias.r),
    QUERY(GL_GREEN_BIAS, gc.pixel.transfer.bias.g),
    QUERY(GL_BLUE_BIAS, gc.pixel.transfer.bias.b),
    QUERY(GL_ALPHA_BIAS, gc.pixel.transfer.bias.a),
    QUERY(GL_DEPTH_BIAS, gc.pixel.transfer.depth_bias),
    QUERY(GL_ZOOM_X, gc.pixel.transfer.zoom_x),
    QUERY(GL_ZOOM_Y, gc.pixel.transfer.zoom_y),
    QUERY(GL_READ_BUFFER, gc.pixel.transfer.read_buffer_name),
    PIXEL_MAP_QUERY(GL_PIXEL_MAP_I_TO_I),
    PIXEL_MAP_QUERY(GL_PIXEL_MAP_S_TO_S),
    PIXEL_MAP_QUERY(GL_PIXEL_MAP_I_TO_R),
    PIXEL_MAP_QUERY(GL_PIXEL_MAP_I_TO_G),
    PIXEL_MAP_QUERY(GL_PIXEL_MAP_I_TO_B),
    PIXEL_MAP_QUERY(GL_PIXEL_MAP_I_TO_A),
    PIXEL_MAP_QUERY(GL_PIXEL_MAP_R_TO_R),
    PIXEL_MAP_QUERY(GL_PIXEL_MAP_G_TO_G),
    PIXEL_MAP_QUERY(GL_PIXEL_MAP_B_TO_B),
    PIXEL_MAP_QUERY(GL_PIXEL_MAP_A_TO_A),

    // Evaluators
    QUERY(GL_MAP1_GRID_DOMAIN, gc.eval.grids.u1.first, gc.eval.grids.u1.last),
    QUERY(GL_MAP1_GRID_SEGMENTS, gc.eval.grids.u1.segments),
    QUERY(GL_MAP2_GRID_DOMAIN, gc.eval.grids.u2.first, gc.eval.grids.u2.last, gc.eval.grids.v2.first,
          gc.eval.grids.v2.last),
    QUERY(GL_MAP2_GRID_SEGMENTS, gc.eval.grids.u2.segments, gc.eval.grids.v2.segments),

    // Hints
    QUERY(GL_PERSPECTIVE_CORRECTION_HINT, gc.hints.perspective_correction),
    QUERY(GL_POINT_SMOOTH_HINT, gc.hints.point_smooth),
    QUERY(GL_LINE_SMOOTH_HINT, gc.hints.line_smooth),
    QUERY(GL_POLYGON_SMOOTH_HINT, gc.hints.polygon_smooth),
    QUERY(GL_FOG_HINT, gc.hints.fog),
    QUERY(GL_CLIP_VOLUME_CLIPPING_HINT_EXT, gc.hints.clip_volume),
    QUERY(GL_TEXTURE_COMPRESSION_HINT_ARB, gc.hints.texture_compression),

    // Lists, stacks and render modes
    QUERY(GL_LIST_MODE, gc.lists.list_mode),
    QUERY(GL_LIST_BASE, gc.lists.base),
    QUERY(GL_LIST_INDEX, gc.lists.list_compiling),
    QUERY(GL_ATTRIB_STACK_DEPTH, gc.attrib_stacks.server.depth),
    QUERY(GL_CLIENT_ATTRIB_STACK_DEPTH, gc.attrib_stacks.client.depth),
    QUERY(GL_NAME_STACK_DEPTH, gc.select.name_count),
    QUERY(GL_RENDER_MODE, gc.render_mode),
    QUERY(GL_FEEDBACK_BUFFER_SIZE, gc.feedback.buffer.size),
    QUERY(GL_FEEDBACK_BUFFER_TYPE, gc.feedback.type),
    QUERY(GL_SELECTION_BUFFER_SIZE, gc.select.buffer.size),

    // The pixel format
    QUERY(GL_RGBA_MODE, true),
    QUERY(GL_INDEX_MODE, false),
    QUERY(GL_DOUBLEBUFFER, gc.visual.double_buffered),
    QUERY(GL_STEREO, false),
    QUERY(GL_AUX_BUFFERS, 0),
    QUERY(GL_RED_BITS, gc.visual.red_bits),
    QUERY(GL_GREEN_BITS, gc.visual.green_bits),
    QUERY(GL_BLUE_BITS, gc.visual.blue_bits),
    QUERY(GL_ALPHA_BITS, gc.visual.alpha_bits),
    QUERY(GL_INDEX_BITS, limits::index_bits),
    QUERY(GL_DEPTH_BITS, gc.visual.depth_bits),
    QUERY(GL_STENCIL_BITS, gc.visual.stencil_bits),
    QUERY(GL_ACCUM_RED_BITS, gc.visual.accum_red_bits),
    QUERY(GL_ACCUM_GREEN_BITS, gc.visual.accum_green_bits),
    QUERY(GL_ACCUM_BLUE_BITS, gc.visual.accum_blue_bits),
    QUERY(GL_ACCUM_ALPHA_BITS, gc.visual.accum_alpha_bits),

    // Limits
    QUERY(GL_MAX_LIGHTS, limits::lights),
    QUERY(GL_MAX_CLIP_PLANES, limits::clip_planes),
    QUERY(GL_MAX_MODELVIEW_STACK_DEPTH, limits::modelview_stack_depth),
    QUERY(GL_MAX_PROJECTION_STACK_DEPTH, limits::projection_stack_depth),
    QUERY(GL_MAX_TEXTURE_STACK_DEPTH, limits::texture_stack_depth),
    QUERY(GL_MAX_ATTRIB_STACK_DEPTH, limits::attrib_stack_depth),
    QUERY(GL_MAX_CLIENT_ATTRIB_STACK_DEPTH, limits::client_attrib_stack_depth),
    QUERY(GL_MAX_NAME_STACK_DEPTH, limits::name_stack_depth),
    QUERY(GL_MAX_LIST_NESTING, limits::list_nesting),
    QUERY(GL_MAX_EVAL_ORDER, limits::eval_order),
    QUERY(GL_MAX_PIXEL_MAP_TABLE, limits::pixel_map_size),
    QUERY(GL_MAX_TEXTURE_SIZE, limits::texture_size),
    QUERY(GL_MAX_TEXTURE_LOD_BIAS_EXT, limits::texture_lod_bias),
    QUERY(GL_MAX_VIEWPORT_DIMS, limits::viewport_size, limits::viewport_size),
    QUERY(GL_SUBPIXEL_BITS, limits::subpixel_bits),
    QUERY(GL_POINT_SIZE_RANGE, limits::min_size, limits::max_size),
    QUERY(GL_POINT_SIZE_GRANULARITY, limits::size_granularity),
    QUERY(GL_LINE_WIDTH_RANGE, limits::min_size, limits::max_size),
    QUERY(GL_LINE_WIDTH_GRANULARITY, limits::size_granularity),
}));

#undef PIXEL_MAP_QUERY
#undef QUERY

// The shared body of the four entry points; T is deduced from the output pointer and matters only
// when the value is written. The number of elements written depends on the name, and there is no
// size to check it against: the caller must have room for 16 values for a matrix, 4 for the
// viewport and as many as there are formats for GL_COMPRESSED_TEXTURE_FORMATS_ARB.
template <class T>
void get(GLenum name, T* out) {
  // Without a usable context the output stays untouched, so the caller keeps whatever was in it.
  const GLContext* gc = context_outside_begin();
  if (!gc) return;
  // The table goes first, and a hit returns at once, so a name found here never reaches the
  // capability lookup.
  if (const Query* query = find_by_name(queries, name)) return query->answer(*gc).write(out);
  // The condition tests whether the optional holds a value, not the value itself. A capability
  // that is switched off is thus still a hit and is written as false; only a name that is no
  // capability falls through to the error.
  if (const std::optional<bool> on = query_capability(gc, name)) return QueryValue(*on).write(out);
  // Reached only when both lookups have failed, with nothing written to the output.
  gl_record_error(GL_INVALID_ENUM);
}

}  // namespace

// The forms differ just in the pointer type that they pass on, so a name added to the table
// becomes available to all four together.
void APIENTRY glGetBooleanv(GLenum pname, GLboolean* params) { get(pname, params); }
void APIENTRY glGetIntegerv(GLenum pname, GLint* params) { get(pname, params); }
void APIENTRY glGetFloatv(GLenum pname, GLfloat* params) { get(pname, params); }
void APIENTRY glGetDoublev(GLenum pname, GLdouble* params) { get(pname, params); }

}  // namespace zephrel
