// The feedback and selection render modes: what is written in place of drawing.
#pragma once

#include <array>

#include "gl/api/types.h"
#include "gl/limits.h"

namespace zephrel {

struct GLContext;
struct RasterVertex;

// An application's buffer, which is never overrun.
template <class T>
struct ResultBuffer {
  T* base;
  int size;
  int used = 0;
  bool overflow = false;

  void restart() { *this = {base, size}; }
  void write(T value) {
    if (used < size) {
      base[used++] = value;
    } else {
      overflow = true;
    }
  }
};

struct FeedbackState {
  ResultBuffer<GLfloat> buffer;
  GLenum type = GL_2D;
};

struct SelectState {
  ResultBuffer<GLuint> buffer;
  std::array<GLuint, limits::name_stack_depth> names;
  int name_count;
  int hits;
  GLuint* open_hit;  // its minimum and maximum depth; null when no hit is open
};

void feedback_point(GLContext* gc, RasterVertex* a);
void feedback_line(GLContext* gc, RasterVertex* a, RasterVertex* b);
void feedback_triangle(GLContext* gc, RasterVertex* a, RasterVertex* b, RasterVertex* c);

// Each writes its token and the current raster position.
void feedback_bitmap(GLContext* gc);
void feedback_draw_pixels(GLContext* gc);
void feedback_copy_pixels(GLContext* gc);

void select_restart(GLContext* gc);
void select_record_hit(GLContext* gc, float window_z);
void select_point(GLContext* gc, RasterVertex* a);

}  // namespace zephrel
