// The five hot paths that have a budget, in both kinds of window, and the three strips on the other processors.
#include "workload.h"

namespace bench {
namespace {

constexpr int strip_length = 250;
constexpr int image_side = 256;

Step immediate_strip() {
  use_perspective();
  make_texture(64);
  return {strip_length, [strip = sheet_strip(strip_length)] { draw_textured(GL_TRIANGLE_STRIP, strip); }};
}

// The call to immediate_strip also sets up the view and the texture, before the list is opened;
// only its draw is recorded. The list holds its own copy of the vertices, so the temporary step
// may go.
Step listed_strip() {
  return {strip_length, [list = make_list(immediate_strip().run)] { glCallList(list); }};
}

Step lit_strip() {
  use_perspective();
  use_one_light();
  return {strip_length, [strip = sheet_strip(strip_length)] {
            glBegin(GL_TRIANGLE_STRIP);
            for (const Vertex& vertex : strip) {
              glNormal3fv(vertex.normal);
              glVertex3fv(vertex.position);
            }
            glEnd();
          }};
}

// The square makes sure that the texels have reached video memory.
Step new_texture() {
  use_window_coordinates();
  glEnable(GL_TEXTURE_2D);
  // One step is 256 x 256 = 65536 texels, and its cost includes making, drawing with and deleting
  // the texture.
  return {image_side * image_side, [image = make_image(image_side)] {
            const GLuint name = 1;
            glBindTexture(GL_TEXTURE_2D, name);
            // The default filter wants mipmaps, and with level 0 alone the texture would be
            // incomplete and not be applied.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image_side, image_side, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
            draw_square(10, 10, 10);
            // Frees the name, so that the next step builds a new object instead of replacing the
            // image of an old one.
            glDeleteTextures(1, &name);
          }};
}

Step software_quad() {
  use_window_coordinates();
  use_software();
  return {image_side * image_side, [] { draw_square(10, 10, image_side); }};
}

}  // namespace

// The three strips must stay first, since budgeted_workloads takes them by position. A
// ZsimProcessor value indexes dll_budgets, so their order must follow that enumeration.
Workloads hot_path_workloads() {
  return {
      {.name = "strip_immediate",
       .unit = "vertex",
       .prepare = immediate_strip,
       .budget = 135,
       .dll_budgets = {135, 145, 185, 185}},
      {.name = "strip_list",
       .unit = "vertex",
       .prepare = listed_strip,
       .budget = 65,
       .dll_budgets = {65, 80, 100, 100}},
      {.name = "strip_lit", .unit = "vertex", .prepare = lit_strip, .budget = 240, .dll_budgets = {255, 265, 310, 310}},
      {.name = "tex_image",
       .unit = "texel",
       .prepare = new_texture,
       .budget = 40,
       .dll_budgets = {36, 36, 36, 36},
       .allocates = true},
      {.name = "software_quad",
       .unit = "pixel",
       .prepare = software_quad,
       .budget = 75,
       .dll_budgets = {72, 72, 72, 72}},
  };
}

// Gives 19 workloads: the five, five with a single-buffered window, and three strips on each of
// three processors. Callers look them up by name, so the suffixes must keep the names distinct.
Workloads budgeted_workloads() {
  const Workloads budgeted = hot_path_workloads();
  const Workloads strips(budgeted.begin(), budgeted.begin() + 3);
  Workloads all = budgeted;
  // Copies each workload to change it, and keeps its budgets. Looping over `all` itself would be
  // invalid, as push_back can move its elements.
  for (Workload workload : budgeted) {
    workload.name += "_front";
    workload.double_buffered = false;
    all.push_back(workload);
  }
  for (auto [processor, suffix] :
       {std::pair{ZSIM_CPU_3DNOW, "_3dnow"}, {ZSIM_CPU_CMOV, "_cmov"}, {ZSIM_CPU_X87, "_x87"}}) {
    for (const Workload& strip : strips) {
      // No budget is carried over, and 0 means that none is checked: strip_lit_x87 is timed and
      // counted, but cannot be over budget.
      all.push_back(
          {.name = strip.name + suffix, .unit = strip.unit, .prepare = strip.prepare, .processor = processor});
    }
  }
  return all;
}

}  // namespace bench
