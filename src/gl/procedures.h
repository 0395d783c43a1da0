// A context's replaceable procedures. What depends on state is chosen once for each change of that state, so that
// the code for a vertex, a span or a fragment tests none. Slots that only one folder calls are in its own state.
#pragma once

#include <cstdint>

#include "base/vec.h"
#include "gl/api/types.h"
#include "icd/drawable.h"
#include "icd/options.h"

namespace zephrel {

struct Bitmap;
struct GLContext;
struct PixelImageLayout;
struct RasterVertex;

// For a slot with nothing to do: `slot = noop` fits any slot without a result.
template <class... Arguments>
void noop(Arguments...) {}

using ContextFn = void (*)(GLContext* gc);
using PointFn = void (*)(GLContext* gc, RasterVertex* a);
using LineFn = void (*)(GLContext* gc, RasterVertex* a, RasterVertex* b);
using TriangleFn = void (*)(GLContext* gc, RasterVertex* a, RasterVertex* b, RasterVertex* c);

enum class AccessTarget { draw_buffer, read_buffer, both };

struct ContextProcedures {
  // The chip layer's.
  ContextFn validate;  // runs before a drawing command while BeginState asks for it
  ContextFn select_draw_buffer;
  bool (*window_changed)(GLContext* gc);
  bool (*viewport_changed)(GLContext* gc);
  void (*begin_buffer_access)(GLContext* gc, BufferKinds kinds);
  ContextFn flush;
  ContextFn finish;
  ContextFn wait_idle;  // for what was submitted; it submits nothing

  // By matrix mode.
  ContextFn push_matrix;
  ContextFn pop_matrix;

  // Runs after a colour command has stored CurrentAttributes::color.
  ContextFn color_hook;

  // By render mode: the software rasteriser, or the feedback or selection writers.
  PointFn point;
  LineFn line;
  TriangleFn triangle;

  void (*bitmap)(GLContext* gc, const Bitmap& bitmap, const PixelImageLayout& image);

  void (*error_hook)(GLContext* gc, GLenum code);  // optional
};

// The life cycle of a context, as the window-system side calls it.
struct ContextHooks {
  void (*destroy)(GLContext* gc);
  bool (*make_current)(GLContext* gc, DriverFlags window_flags);
  bool (*release)(GLContext* gc);  // may refuse; otherwise as detach_drawable
  void (*detach_drawable)(GLContext* gc);
  bool (*share_lists)(GLContext* gc, GLContext* other);
  void (*set_driver_flags)(GLContext* gc, DriverFlags window_flags);

  // Under the SurfaceLock. A context must attach again to buffers that were made anew or no longer match it.
  bool (*finish_and_resize)(GLContext* gc, int width, int height);
  bool (*matches_drawable)(const GLContext* gc);
  void (*attach_drawable)(GLContext* gc, int width, int height);
};

}  // namespace zephrel
