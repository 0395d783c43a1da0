// Renders scenes through the driver into PNG files: zephrel_demo FOLDER [SCENE...]
#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "scene.h"

namespace demo {
namespace {

// The machine, with a window and a context that is current on it.
class Stage {
 public:
  // Each step is tried if the one before it succeeded. A failure throws nothing; it leaves `ready`
  // false, which the caller has to check.
  explicit Stage(int colour_bits) {
    ZsimMachine machine{};
    machine.display_width = 800;
    machine.display_height = 600;
    machine.display_bits = colour_bits;

    ZsimWindow window{};
    window.x = 75;
    window.y = 53;
    window.width = width;
    window.height = height;
    window.double_buffered = 1;
    // The depth buffer gets the same number of bits as the colours.
    window.depth_bits = colour_bits;

    booted_ = zsim_boot(&machine);
    if (booted_) dc = zsim_open_window(&window);
    if (dc) context_ = wglCreateContext(dc);
    ready = context_ && wglMakeCurrent(dc, context_);
  }

  // Undoes the steps in reverse: the context goes before its window, and the window before the
  // machine. After a partial construction, the steps that were not reached are skipped.
  ~Stage() {
    if (ready) wglMakeCurrent(nullptr, nullptr);
    if (context_) wglDeleteContext(context_);
    if (dc) zsim_close_window(dc);
    if (booted_) zsim_shutdown();
  }

  void* dc = nullptr;
  bool ready = false;

 private:
  bool booted_ = false;
  void* context_ = nullptr;
};

// Returns false in every case, so that a caller can report and fail in one statement.
bool complain(const Scene& scene, const char* what) {
  std::fprintf(stderr, "%s: %s\n", scene.name, what);
  return false;
}

bool render(const Scene& scene, const std::filesystem::path& folder) {
  // Each scene gets its own window and context, so GL state set by one does not reach the next.
  // All of it is released on every return below.
  const Stage stage(scene.colour_bits);
  if (!stage.ready) return complain(scene, "no context could be made current");

  const auto start = std::chrono::steady_clock::now();
  scene.draw();
  // Fetched here but reported at the end, so a scene with an error still has its picture saved.
  const GLenum error = glGetError();
  // Waits until the drawing is complete, so that the measured time includes it.
  glFinish();
  SwapBuffers(stage.dc);
  const ZsimCounters counters = zsim_counters();
  // The clock stops before the window is read back and the file is written.
  const std::chrono::duration<double, std::milli> time = std::chrono::steady_clock::now() - start;

  // Three bytes per pixel without padding: 640 * 480 * 3 = 921,600, with rows of 1,920 bytes.
  std::vector<uint8_t> rgb(width * height * 3);
  zsim_read_window(stage.dc, rgb.data());
  const std::string file = folder / (std::string(scene.name) + ".png");
  if (!stbi_write_png(file.c_str(), width, height, 3, rgb.data(), width * 3)) return complain(scene, "cannot be saved");

  // The label rests on the triangle counter: a count of zero is reported as software.
  const std::string road =
      counters.triangles ? "chip, " + std::to_string(counters.triangles) + " triangles" : "software";
  std::printf("%-36s %7.0f ms  %s\n", file.c_str(), time.count(), road.c_str());
  if (error != GL_NO_ERROR) return complain(scene, "the driver recorded an error");
  // Faults make the result false although the file has been written.
  return counters.faults == 0 || complain(scene, "the machine counted faults");
}

std::string scene_names() {
  std::string names;
  for (const Scene* scene : Scene::all()) names += (names.empty() ? "" : " ") + std::string(scene->name);
  return names;
}

}  // namespace
}  // namespace demo

int main(int argc, char** argv) {
  using demo::Scene;
  // A line for each scene as it is drawn, into a pipe or a log too.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [SCENE...]\n", argv[0]);
    return 2;
  }
  // An existing folder is fine; one that cannot be created ends the program with an exception.
  std::filesystem::create_directories(argv[1]);

  // With the folder as the sole argument this range is empty, and an empty list stands for all
  // scenes.
  std::vector<std::string> names(argv + 2, argv + argc);
  if (names.empty()) {
    for (const Scene* scene : Scene::all()) names.push_back(scene->name);
  }

  size_t drawn = 0;
  for (const std::string& name : names) {
    // `name` is a std::string, so the comparison goes by characters and not by the address of the
    // scene's name.
    const auto scene = std::ranges::find(Scene::all(), name, &Scene::name);
    const bool known = scene != Scene::all().end();
    if (!known)
      std::fprintf(stderr, "%s: no such scene; the scenes are %s\n", name.c_str(), demo::scene_names().c_str());
    // Adds 1 for a scene drawn without complaint and 0 otherwise. The check of `known` comes
    // first, because the end iterator must not be dereferenced.
    drawn += known && demo::render(**scene, argv[1]);
  }
  std::printf("demo: %zu of %zu scenes drawn into %s\n", drawn, names.size(), argv[1]);
  // An unknown or failed scene does not stop the others, but the exit code becomes 1. Wrong usage
  // gives 2.
  return drawn == names.size() ? 0 : 1;
}
