// The matrix stacks and the mapping to the window.
#pragma once

#include <array>
#include <cstdint>

#include "base/vec.h"
#include "gl/limits.h"
#include "gl/matrix.h"

namespace zephrel {

struct GLContext;

struct MatrixStackEntry {
  MatrixRecord matrix;
  MatrixRecord inverse;
  MatrixRecord combined;  // modelview entries: projection x modelview
  uint32_t serial;        // of the projection: its own, or the one that `combined` was made with
  bool inverse_stale;
};

template <int Depth>
struct MatrixStack {
  std::array<MatrixStackEntry, Depth> entries;
  MatrixStackEntry* top;

  int depth() const { return static_cast<int>(top - entries.data()) + 1; }
};

struct MatrixStacks {
  MatrixStack<limits::modelview_stack_depth> modelview;
  MatrixStack<limits::projection_stack_depth> projection;
  MatrixStack<limits::texture_stack_depth> texture;
  uint32_t projection_serial;
};

// Window coordinates count from the drawable's row 0, which for a window is the top row.
struct WindowState {
  int width, height;
  bool y_inverted;
  Rect clip_rect;        // the window, cut by the scissor box while that test is on
  bool viewport_inside;  // the viewport lies inside clip_rect

  constexpr int y_sign() const { return y_inverted ? -1 : 1; }
};

void init_transform_state(GLContext* gc);
// Brings the inverse of the modelview up to date, and returns it.
const MatrixRecord& update_modelview_inverse(GLContext* gc);
bool projection_is_orthographic(const GLContext* gc);

void update_viewport_transform(GLContext* gc);
void update_depth_range(GLContext* gc);
void update_window_clip_rect(GLContext* gc);
// The viewport in window coordinates.
Rect viewport_rect(const GLContext* gc);

// A window y as the application counts it, from the bottom.
float to_window_y(const GLContext* gc, float y);

}  // namespace zephrel
