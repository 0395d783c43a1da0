// A context's side of its drawable: attaching to it, and following its size and depth.
#pragma once

#include "icd/options.h"

namespace zephrel {

struct GLContext;

// These need the SurfaceLock.
void attach_drawable(GLContext* gc);
void init_drawable_buffers(GLContext* gc);
bool resize_drawable_buffers(GLContext* gc, int width, int height);
bool device_matches_drawable(const GLContext* gc);
void device_attach_drawable(GLContext* gc, int width, int height);
bool device_finish_and_resize(GLContext* gc, int width, int height);
// Makes the whole window the viewport and the scissor box.
bool fit_to_window(GLContext* gc);

void unbind_drawable_surfaces(GLContext* gc);
void set_driver_flags(GLContext* gc, DriverFlags window_flags);

// The viewport-changed and window-changed procedures.
bool device_window_changed(GLContext* gc);
bool device_window_changed2(GLContext* gc);

}  // namespace zephrel
