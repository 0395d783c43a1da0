// Each of these in a small and a large size: the cost of a unit must not follow the size.
#include "workload.h"

namespace bench {
namespace {

// Coprime with every count here, so that stepping by it visits all names, and never a neighbour next.
constexpr int name_step = 3571;

// The strip is built once, while the step is prepared, and moves into the closure, so a run spends
// its time on compiling and not on making vertices. Each run compiles into list 1 again, which
// replaces what the list held.
Step compile_long_list(int vertices) {
  return {vertices, [strip = sheet_strip(vertices)] {
            glNewList(1, GL_COMPILE);
            draw_textured(GL_TRIANGLE_STRIP, strip);
            glEndList();
          }};
}

Step call_long_list(int vertices) {
  use_perspective();
  make_texture(64);
  // Runs the compiling step once, here in the preparation, because the returned step calls list 1
  // and needs it filled.
  compile_long_list(vertices).run();
  return {vertices, [] { glCallList(1); }};
}

void make_textures(int count) {
  use_window_coordinates();
  for (int i = 0; i < count; ++i) make_texture(8);
}

Step bind_among(int count) {
  make_textures(count);
  return {count, [count] {
            for (int i = 0; i < count; ++i) {
              // Multiplication and remainder go before the addition, so the names are 1 to count,
              // each once. With 100 textures, i = 0, 1, 2 gives 1, 72, 43. This counts on the
              // textures having the names from 1 upward, as the first ones made in a context.
              glBindTexture(GL_TEXTURE_2D, 1 + i * name_step % count);
              draw_square(10, 10, 4);
            }
          }};
}

// The machine's share does grow here: its video heap searches block by block.
Step make_texture_among(int count) {
  // The units of a run stay at 10 whatever `count` is; `count` sets how many other textures exist
  // meanwhile.
  constexpr int batch = 10;
  make_textures(count);
  return {batch, [image = make_image(8)] {
            GLuint names[batch];
            for (GLuint& name : names) {
              glGenTextures(1, &name);
              glBindTexture(GL_TEXTURE_2D, name);
              glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
              glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
              draw_square(10, 10, 4);
            }
            // Without this each run would leave 10 more textures behind, and later runs would
            // measure a larger population than `count`.
            glDeleteTextures(batch, names);
          }};
}

void make_color_lists(int count) {
  for (int i = 0; i < count; ++i) make_list([] { glColor3ub(1, 2, 3); });
}

Step call_among(int count) {
  make_color_lists(count);
  return {count, [count] {
            for (int i = 0; i < count; ++i) glCallList(1 + i * name_step % count);
          }};
}

Step make_and_delete_lists(int count) {
  return {count, [count] {
            make_color_lists(count);
            // Deletes the names 1 to count in scattered order, so the next run starts again
            // without these lists.
            for (int i = 0; i < count; ++i) glDeleteLists(1 + i * name_step % count, 1);
          }};
}

}  // namespace

Workloads growth_workloads() {
  Workloads all;
  // Adds two entries, at a hundredth of `large` and at `large`: 1'000'000 gives sizes 10'000 and
  // 1'000'000. A `large` below 100 would give a size of 0. The inner closure copies `prepare` and
  // `size`, since it runs after this call has returned.
  const auto add = [&](const char* name, const char* unit, Step (*prepare)(int), int large, bool allocates) {
    for (int size : {large / 100, large}) {
      all.push_back({.name = name + std::to_string(size),
                     .unit = unit,
                     .prepare = [=] { return prepare(size); },
                     .allocates = allocates});
    }
  };
  add("compile_list_of_", "vertex", compile_long_list, 1'000'000, true);
  add("call_list_of_", "vertex", call_long_list, 1'000'000, false);
  add("make_texture_among_", "texture", make_texture_among, 10'000, true);
  add("bind_among_", "quad", bind_among, 10'000, false);
  add("make_lists_", "list", make_and_delete_lists, 10'000, true);
  add("call_among_", "call", call_among, 10'000, false);
  return all;
}

}  // namespace bench
