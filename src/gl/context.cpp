// The GL core's side of a context's life, and the commands that concern the context as a whole.
#include "gl/context.h"

#include "dlist/dlist.h"
#include "gl/entry_points.h"
#include "pipeline/arrays.h"
#include "pipeline/lighting.h"
#include "pipeline/pipeline.h"
#include "pixel/pixel.h"
#include "swrast/swrast.h"
#include "texture/texture.h"

namespace zephrel {

namespace {

// Builds, resets and frees the state of a context, and answers the commands that concern it as a
// whole. Building and resetting both report running out of memory by returning false, and a single
// release function serves for whatever had been made by then. Errors end in gl_record_error, which
// holds one until glGetError takes it.
const char* find_string(GLenum name) {
  switch (name) {
    case GL_VENDOR: return "QV Graphics, Incorporated";
    case GL_RENDERER: return "ZephrelKT";
    case GL_VERSION: return "1.1 2.10.63";
    case GL_EXTENSIONS:
      // Adjacent literals join without a separator, so each piece ends in a space to keep the
      // names apart.
      return "GL_ARB_texture_compression GL_EXT_texture_compression_qvtc GL_EXT_abgr GL_EXT_bgra "
             "GL_EXT_clip_volume_hint GL_EXT_compiled_vertex_array GL_EXT_fog_coord GL_EXT_packed_pixels "
             "GL_EXT_point_parameters GL_EXT_paletted_texture GL_EXT_separate_specular_color "
             "GL_EXT_shared_texture_palette GL_EXT_texture_lod_bias GL_EXT_vertex_array GL_KTX_buffer_region "
             "GL_QV_packtex GL_WIN_swap_hint ";
    default: return nullptr;
  }
}

void reset_vertex_groups(GLContext* gc) {
  gc->current = {};
  gc->raster_pos = {};
  // The stored row counts from the top of the window, so OpenGL's row 0 has to be converted after
  // the reset to zeros.
  gc->raster_pos.vertex.window.y = to_window_y(gc, 0);
  gc->point = {};
  gc->line = {};
  gc->polygon = {};
  gc->polygon_stipple.fill(0xFF);
  gc->lighting = {};
  // Light 0 alone starts out white; the others keep the black of LightSource.
  gc->lighting.sources[0].diffuse = gc->lighting.sources[0].specular = Color{1, 1, 1, 1} * color_max;
  gc->eval.grids = {};
}

void reset_fragment_groups(GLContext* gc) {
  gc->fog = {};
  gc->depth = {};
  gc->accum = {};
  gc->stencil = {};
  // Both masks start with all the stencil bits of the visual, which must therefore be known by
  // now.
  gc->stencil.value_mask = gc->stencil.write_mask = stencil_max(gc->visual);
  gc->color_buffer = {};
  gc->color_buffer.draw_buffer = gc->color_buffer.draw_buffer_name = gc->visual.double_buffered ? GL_BACK : GL_FRONT;
}

}  // namespace

void gl_record_error(GLenum code) {
  GLContext* gc = current_context();
  if (gc->error == GL_NO_ERROR) gc->error = code;
  // The hook hears of every error, including those not kept because an earlier one is waiting.
  if (gc->procs.error_hook) gc->procs.error_hook(gc, code);
}

bool context_init_state(GLContext* gc) {
  gc->render_mode = GL_RENDER;
  gc->procs.color_hook = update_current_color;
  // Stops at the first failure, so context_free_state can meet parts that were never set up.
  return lighting_init(gc) && eval_init_maps(gc) && swrast_init(gc) && init_texture_state(gc) &&
         dlist_context_init(gc) && init_vertex_buffer(gc);
}

bool context_set_defaults(GLContext* gc) {
  gc->begin_state = BeginState::needs_validation;
  // Makes the first drawing command validate everything.
  gc->dirty = Dirty::all;
  gc->enables = {};
  gc->hints = {};
  gc->feedback = {};
  reset_vertex_groups(gc);
  reset_fragment_groups(gc);
  reset_texture_defaults(gc);
  init_transform_state(gc);
  reset_array_defaults(gc);

  // A first make-current that failed may have come this far before.
  pixel_state_free(gc);
  return pixel_state_init(gc);
}

void context_free_state(GLContext* gc) {
  free_vertex_buffer(gc);
  free_attrib_stacks(gc);
  swrast_free(gc);
  eval_free_maps(gc);
  pixel_state_free(gc);
  dlist_context_release(gc);
  free_texture_state(gc);
  lighting_free(gc);
}

const GLubyte* APIENTRY glGetString(GLenum name) {
  if (!context_outside_begin()) return nullptr;
  const char* text = find_string(name);
  if (!text) gl_record_error(GL_INVALID_ENUM);
  return reinterpret_cast<const GLubyte*>(text);
}

GLenum APIENTRY glGetError() {
  GLContext* gc = context_outside_begin();
  // After GL_INVALID_ENUM and then GL_STACK_OVERFLOW, one call returns GL_INVALID_ENUM and the
  // next GL_NO_ERROR. A call inside a primitive returns GL_NO_ERROR, and the error it records
  // waits for a later call.
  return gc ? std::exchange(gc->error, GL_NO_ERROR) : GL_NO_ERROR;
}

void APIENTRY glFlush() {
  if (GLContext* gc = context_outside_begin()) gc->procs.flush(gc);
}

void APIENTRY glFinish() {
  if (GLContext* gc = context_outside_begin()) gc->procs.finish(gc);
}

void APIENTRY glAddSwapHintRectWIN_impl(GLint x, GLint y, GLsizei width, GLsizei height) {
  GLContext* gc = context_outside_begin();
  // With a single buffer the hint is dropped without an error.
  if (gc && gc->visual.double_buffered) gc->drawable->add_swap_hint(gc, gc->drawable, x, y, width, height);
}

}  // namespace zephrel
