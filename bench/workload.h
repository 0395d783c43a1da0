// What the benchmark measures. Like the demo, it is an ordinary application that sees the machine's public face only.
#pragma once

#include <gl.h>
#include <zsim.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

constexpr int window_width = 640, window_height = 480;

// What is run over and over, and how many units of work that is each time.
struct Step {
  int units;
  std::function<void()> run;
};

struct Workload {
  std::string name;
  const char* unit;
  std::function<Step()> prepare;        // in a fresh context on a 16-bit display, with the depth test on
  int budget = 0;                       // instructions for each unit, the machine's included
  std::array<int, 4> dll_budgets = {};  // the same for the DLL under qemu-i386, by ZsimProcessor
  bool allocates = false;               // it makes objects; any other step must leave the heap alone
  ZsimProcessor processor = ZSIM_CPU_SSE;
  bool double_buffered = true;
};
using Workloads = std::vector<Workload>;

// The five hot paths, which have budgets natively and in the DLL.
Workloads hot_path_workloads();
// Those, in both kinds of window, and the strips on the other processors.
Workloads budgeted_workloads();
Workloads small_primitive_workloads();
Workloads array_workloads();
Workloads software_workloads();
Workloads pixel_workloads();
Workloads growth_workloads();

// Shared ingredients

struct Vertex {
  GLfloat position[3], normal[3], texcoord[2];
  GLubyte color[4];
};

// A point of a gently curved sheet that fills most of the perspective view; both parameters run from 0 to 1.
Vertex sheet_vertex(float u, float v);
std::vector<Vertex> sheet_strip(int vertices);
void draw_textured(GLenum mode, const std::vector<Vertex>& vertices);

void use_perspective();
void use_window_coordinates();
void use_one_light();
// Drawing moves to software, and nothing else changes.
inline void use_software() { glEnable(GL_STENCIL_TEST); }

// RGBA bytes: gradients with some noise, as in a photograph.
std::vector<GLubyte> make_image(int side);
// Leaves it bound and texturing on.
GLuint make_texture(int side, GLint filter = GL_LINEAR, GLint format = GL_RGBA);
GLuint make_list(const std::function<void()>& commands);
void draw_square(float x, float y, float side);

}  // namespace bench
