// A rendering context: the state of every folder, put together.
#pragma once

#include <type_traits>
#include <utility>

#include "base/thread_word.h"
#include "chip/state.h"
#include "dlist/state.h"
#include "gl/attrib_stack.h"
#include "gl/attributes.h"
#include "gl/dirty.h"
#include "gl/dispatch.h"
#include "gl/enables.h"
#include "gl/eval.h"
#include "gl/feedback.h"
#include "gl/procedures.h"
#include "gl/transform.h"
#include "icd/drawable.h"
#include "icd/services.h"
#include "icd/visual.h"
#include "pipeline/array_state.h"
#include "pipeline/current.h"
#include "pipeline/light_state.h"
#include "pipeline/vertex_buffer.h"
#include "pixel/state.h"
#include "swrast/buffers.h"
#include "swrast/state.h"
#include "texture/state.h"

namespace zephrel {

// The first error since glGetError was last called, or GL_NO_ERROR.
using ErrorCode = GLenum;

// Begins life as a block of zeros; context_set_defaults gives the groups their initial values.
struct alignas(32) GLContext {
  WindowSystemServices services;
  ContextHooks hooks;
  bool initialised;  // the first make-current has completed

  CurrentAttributes current;
  RasterPosition raster_pos;
  PointState point;
  LineState line;
  PolygonState polygon;
  PolygonStipple polygon_stipple;
  PixelState pixel;
  LightingState lighting;
  FogState fog;
  DepthState depth;
  AccumState accum;
  StencilState stencil;
  ViewportState viewport;
  TransformState transform;
  EnableBits enables;
  ColorBufferState color_buffer;
  HintState hints;
  EvalState eval;
  TextureState texture;
  WindowBox scissor;

  BeginState begin_state;
  GLenum render_mode;
  ErrorCode error;
  DirtyBits dirty;
  RasterFlags raster_flags;

  VisualConfig visual;
  FeedbackState feedback;
  SelectState select;
  ListState lists;
  ClientArrayState arrays;
  DispatchState dispatch;
  ContextProcedures procs;
  AttribStacks attrib_stacks;
  DerivedLighting derived_lighting;
  MatrixStacks matrices;
  WindowState window;

  Drawable* drawable;
  SoftwareBuffers buffers;
  SoftwareState sw;
  VertexBuffer vb;
  DeviceState device;
};

// Never null once the thread has entered the driver: without a context it is the process's default one.
inline GLContext* current_context() { return static_cast<GLContext*>(read_thread_word()); }

// Keeps the first error of the current context until glGetError reads it.
void gl_record_error(GLenum code);

// The current context for a command that may not stand between glBegin and glEnd; there, records the error.
inline GLContext* context_outside_begin() {
  GLContext* gc = current_context();
  if (gc->begin_state != BeginState::inside) [[likely]]
    return gc;
  gl_record_error(GL_INVALID_OPERATION);
  return nullptr;
}

// Leaves the work to the validation before the next drawing command. Inside a primitive the bits wait for glEnd.
inline void invalidate(GLContext* gc, DirtyBits bits) {
  gc->dirty |= bits;
  if (gc->begin_state != BeginState::inside) gc->begin_state = BeginState::needs_validation;
}

// How a state command stores a value: one that it has already costs no validation.
template <class T>
void change_state(GLContext* gc, T& state, const std::type_identity_t<T>& value, DirtyBits bits) {
  if (state == value) return;
  state = value;
  invalidate(gc, bits);
}

// What every drawing command does first. Afterwards the chip's state and the vertex pipeline are up to date.
inline void validate_if_needed(GLContext* gc) {
  if (gc->begin_state != BeginState::needs_validation) return;
  gc->procs.validate(gc);
  gc->begin_state = BeginState::outside;
}

// The same, and then RasterFlags and the software procedures too, whoever draws the primitives.
void validate_for_software(GLContext* gc);

// Derives RasterFlags, runs the pickers that DirtyBits asks for, and clears DirtyBits.
void validate_state(GLContext* gc);

// Each returns false when it runs out of memory; context_free_state then releases what there is.
bool context_init_state(GLContext* gc);
bool context_set_defaults(GLContext* gc);
void context_free_state(GLContext* gc);

}  // namespace zephrel
