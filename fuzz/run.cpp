// What happens in a run. Single commands seldom line up to draw anything, so some steps issue several.
#include "run.h"

#include <gl.h>
#include <zsim_control.h>

#include <cstring>

#include "arguments.h"
#include "commands.h"

namespace fuzz {
namespace {

// All that glGetDoublev reports.
std::vector<GLdouble> reported_state() {
  static std::vector<GLenum> names;
  GLdouble values[16];
  const GLenum unprobed = names.empty() ? 0x8700 : 0;
  for (GLenum name = 0; name < unprobed; ++name) {
    glGetDoublev(name, values);
    if (glGetError() == GL_NO_ERROR) names.push_back(name);
  }
  std::vector<GLdouble> state(16 * names.size());
  for (size_t i = 0; i < names.size(); ++i) glGetDoublev(names[i], &state[16 * i]);
  return state;
}

class Run {
 public:
  Run(std::span<const uint8_t> bytes, double budget) : client_{Input(bytes), budget}, input_(client_.input) {}

  std::vector<std::string> go() {
    boot();
    while (!input_.empty()) step();
    calm_down();
    check_plain_scene();
    shut_down();
    return findings_;
  }

 private:
  struct Surface {
    void* dc = nullptr;
    void* context = nullptr;
    bool prepared = false;
  };

  void boot() {
    mode_ = {320, 240, input_.among({16, 32})};
    const size_t video_memory = input_.among<size_t>({4 << 20, 16 << 20, 704 << 10});
    zsim::power_on({mode_.width, mode_.height, mode_.bits, ZsimProcessor(input_.below(4)), video_memory,
                    input_.among<size_t>({0, 64 << 10})});
    zsim::set_windows_version(input_.among({zsim::windows_98, zsim::windows_2000}));
    zsim::load_driver();

    ZsimWindow window{0,
                      0,
                      48,
                      40,
                      input_.one_in(2),
                      input_.among({16, 32}),
                      mode_.bits == 32 && input_.one_in(4) ? 8 : 0,
                      input_.among({0, 8})};
    for (int i : {0, 1}) {
      window.x = 21 + 30 * i, window.y = 13 + 20 * i;
      surfaces_[i].dc = zsim::open_window(window, {.accum_bits = window.stencil_bits ? 64 : 0});
    }
    surfaces_[2].dc = zsim::open_bitmap(
        {33, 20, mode_.bits, window.depth_bits, window.alpha_bits, window.stencil_bits, 0, input_.one_in(2)});
    switch_to(surfaces_[0], surfaces_[0].dc);
  }

  void shut_down() {
    for (Surface& surface : surfaces_) wglDeleteContext(surface.context);
    zsim::unload_driver();
    zsim_counters();
    for (const auto& lines : {zsim::leaks(), zsim::take_faults()})
      findings_.insert(findings_.end(), lines.begin(), lines.end());
    zsim::power_off();
  }

  // A context can be released only outside a primitive and in GL_RENDER mode.
  void release() {
    glEnd();
    glRenderMode(GL_RENDER);
    wglMakeCurrent(nullptr, nullptr);
    current_ = nullptr;
  }

  void switch_to(Surface& surface, void* dc) {
    release();
    if (!surface.context) surface = {surface.dc, wglCreateContext(surface.dc)};
    if (!surface.context || !wglMakeCurrent(dc, surface.context)) return;
    current_ = dc;
    client_.read_store_modes();
    if (!std::exchange(surface.prepared, true)) point_at_arrays();
  }

  // An enabled array must have memory behind it.
  void point_at_arrays() {
    for (const char* name : {"glVertexPointer", "glColorPointer", "glTexCoordPointer", "glNormalPointer",
                             "glIndexPointer", "glEdgeFlagPointer", "glFogCoordPointerEXT"}) {
      issue(client_, name, {{"size", 3}, {"type", GL_FLOAT}, {"stride", 0}});
    }
    glEnableClientState(GL_VERTEX_ARRAY);
  }

  void step() {
    switch (input_.below(32)) {
      case 0: return window_event();
      case 1: return input_.one_in(2) ? context_event() : trouble();
      case 2: return checked_command();
      case 3: return texture();
      case 4: return list();
      case 5: return array_draw();
      case 6:
      case 7:
      case 8: return primitive();
      case 9:
      case 10:
      case 11: return issue(client_, input_.one_in(4) ? "glDisable" : "glEnable");
      case 12:
      case 13: return image();
      case 14:
      case 15:
      case 16:
      case 17: return issue(client_, input_.below(command_count));
      default: return issue(client_, input_.between(first_state_command, command_count - 1));
    }
  }

  void primitive() {
    static constexpr const char* attributes[] = {"glColor4f",      "glColor3ub",   "glNormal3f",   "glTexCoord2f",
                                                 "glTexCoord4f",   "glEdgeFlag",   "glMaterialfv", "glFogCoordfEXT",
                                                 "glArrayElement", "glEvalCoord2f"};
    issue(client_, "glBegin");
    for (int left = input_.below(9); left > 0; --left) {
      if (input_.one_in(2)) issue(client_, input_.among(attributes));
      issue(client_, input_.among({"glVertex2f", "glVertex3f", "glVertex3f", "glVertex4f"}));
    }
    glEnd();
  }

  void array_draw() {
    issue(client_, "glEnableClientState");
    if (input_.one_in(3))
      issue(client_, "glLockArraysEXT", {{"first", 0}, {"count", input_.among({array_length, 20})}});
    issue(client_, input_.among({"glDrawElements", "glDrawElements", "glDrawArrays"}));
  }

  void image() {
    issue(client_, "glRasterPos2f");
    issue(client_, input_.among({"glDrawPixels", "glDrawPixels", "glCopyPixels", "glBitmap", "glReadPixels"}));
  }

  // A complete one, bound and enabled.
  void texture() {
    const GLenum target = input_.one_in(8) ? GL_TEXTURE_1D : GL_TEXTURE_2D;
    const bool indexed = input_.one_in(5), mipmapped = input_.one_in(2);
    const double internal =
        indexed ? GL_COLOR_INDEX8_EXT : chooser_for("glTexImage2D", "internalformat", Kind::integer)(input_);
    const int width = 1 << input_.below(9), height = target == GL_TEXTURE_1D ? 1 : 1 << input_.below(8),
              border = input_.one_in(8);
    issue(client_, "glBindTexture", {{"target", target}});
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER,
                    mipmapped ? GL_NEAREST_MIPMAP_NEAREST + input_.below(4) : GL_NEAREST + input_.below(2));
    for (int level = 0; level == 0 || (mipmapped && (width | height) >> level); ++level) {
      issue(client_, target == GL_TEXTURE_1D ? "glTexImage1D" : "glTexImage2D",
            {{"target", target},
             {"level", level},
             {"internalformat", internal},
             {"width", std::max(width >> level, 1) + 2 * border},
             {"height", std::max(height >> level, 1) + 2 * border},
             {"border", border},
             {"format", indexed ? GL_COLOR_INDEX : GL_RGBA},
             {"type", GL_UNSIGNED_BYTE}});
    }
    if (indexed)
      issue(client_, "glColorTableEXT",
            {{"internalFormat", input_.among({GL_RGB, GL_RGBA, GL_LUMINANCE})}, {"format", GL_RGBA}});
    glEnable(target);
  }

  void list() {
    issue(client_, "glNewList");
    for (int left = input_.below(6); left > 0 && !input_.empty(); --left) {
      input_.one_in(2) ? primitive() : issue(client_, input_.below(command_count));
    }
    glEndList();
    issue(client_, "glCallList");
  }

  // A command that is refused must change nothing that can be asked for.
  void checked_command() {
    const int command = input_.between(first_state_command, command_count - 1);
    glEnd();
    glEndList();
    if (!current_ || (glGetError(), glGetError()) != GL_NO_ERROR) return;
    const std::vector<GLdouble> before = reported_state();
    issue(client_, command);
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR || error == GL_OUT_OF_MEMORY) return;
    if (std::memcmp(before.data(), reported_state().data(), before.size() * sizeof(GLdouble)) != 0) {
      findings_.push_back(std::string(command_name(command)) + " was refused and changed the state");
    }
  }

  void window_event() {
    void* dc = surfaces_[input_.below(2)].dc;
    switch (input_.below(12)) {
      case 0: return zsim::move_window(dc, input_.between(-60, 330), input_.between(-50, 250));
      case 1: return zsim::resize_window(dc, input_.below(90), input_.below(70));
      case 2:
        return zsim::move_window(dc, 0, 0),
               zsim::resize_window(dc, input_.among({320, 2100, 400}), input_.among({240, 3}));
      case 3: return cover();
      case 4: return zsim::focus_window(dc);
      case 5:
        zsim::change_display_mode({input_.among({320, 256}), input_.among({240, 200}), input_.among({8, 16, 32})});
        return;
      case 6: return zsim::lose_surfaces();
      case 7: zsim::send_message(dc, WM_POWERBROADCAST, input_.among({PBT_APMSUSPEND, PBT_APMRESUMESUSPEND})); return;
      case 8: zsim::send_message(dc, input_.among({WM_TIMER, WM_NCPAINT, WM_SYSCOMMAND}), SC_SCREENSAVE); return;
      case 9: return zsim::set_surface_state(input_.one_in(3));
      default: SwapBuffers(dc);
    }
  }

  void cover() {
    if (cover_) return zsim_close_window(std::exchange(cover_, nullptr));
    cover_ = zsim::open_plain_window(input_.below(80), input_.below(60), input_.between(1, 40), input_.between(1, 40));
  }

  void context_event() {
    Surface& surface = surfaces_[input_.below(3)];
    switch (input_.below(6)) {
      case 0: wglShareLists(surface.context, surfaces_[input_.below(3)].context); return;
      case 1:
        release();
        wglDeleteContext(std::exchange(surface.context, nullptr));
        return switch_to(surfaces_[0], surfaces_[0].dc);
      case 2: return switch_to(surface, surfaces_[input_.below(3)].dc);
      default: return switch_to(surface, surface.dc);
    }
  }

  void trouble() {
    input_.among({zsim_fail_allocation, zsim_fail_allocation, zsim::fail_request, zsim::fail_directdraw_call})(
        input_.between(1, 6));
  }

  void calm_down() {
    for (auto fail : {zsim_fail_allocation, zsim::fail_request, zsim::fail_directdraw_call}) fail(0);
    release();
    zsim::set_surface_state(0);
    if (zsim::display_mode() != mode_) zsim::change_display_mode(mode_);
  }

  void check_plain_scene() {
    const ZsimWindow window{5, 3, 8, 8, 0, 16, 0, 0};
    void* dc = zsim_open_window(&window);
    void* context = wglCreateContext(dc);
    wglMakeCurrent(dc, context);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0, 1, 0);
    glRectf(-1, -1, 0, 1);
    glFlush();
    const zsim::RawPixels pixels = zsim::read_screen(zsim::window_rect(dc));
    if (pixels.rgb_at(3, 7) != 0x00FF00 || pixels.rgb_at(4, 0) != 0)
      findings_.push_back("a plain scene is wrong afterwards");
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
  }

  static constexpr int first_state_command = 150;  // the many forms of the vertex attributes come before it

  Client client_;
  Input& input_;
  zsim::DisplayMode mode_{};
  Surface surfaces_[3];  // two windows and a bitmap
  void* current_ = nullptr;
  void* cover_ = nullptr;
  std::vector<std::string> findings_;
};

}  // namespace

std::vector<std::string> run(std::span<const uint8_t> bytes, double budget) { return Run(bytes, budget).go(); }

}  // namespace fuzz
