// The machine around the application: its set-up, its windows and contexts, and the trouble that it makes.
#include "run.h"

#include <gl.h>
#include <zsim_control.h>

#include "arguments.h"
#include "checks.h"
#include "steps.h"

namespace fuzz {
namespace {

using enum zsim::DirectDrawCall;

// The answers that mean something to the driver.
const std::vector<std::pair<zsim::DirectDrawCall, HRESULT>> refusals = {
    {lock, DDERR_SURFACELOST},
    {lock, DDERR_SURFACEBUSY},
    {lock, DDERR_WRONGMODE},
    {blt, DDERR_SURFACELOST},
    {restore, DDERR_WRONGMODE},
    {create_surface, DDERR_PRIMARYSURFACEALREADYEXISTS},
    {create_surface, DDERR_OUTOFVIDEOMEMORY}};

// Plays one life of a simulated machine from the fuzzer's bytes. go() starts the machine and the
// driver, opens three surfaces, takes steps until the input is used up, removes the trouble it
// caused, checks that plain drawing works, and shuts down. Nearly all choices come from one input,
// shared with the client through input_, so the same bytes give the same choices. switch_to() is
// the one way to a current context; it may fail after injected faults, and has_context_ records
// how it went. Complaints from every stage gather in findings_.
class Run {
 public:
  Run(std::span<const uint8_t> bytes, double budget) : client_{Input(bytes), budget}, input_(client_.input) {}

  // Each step takes at least one byte, so the loop ends. The result is put together after
  // shut_down(), which adds leaks and faults to the findings.
  Outcome go() {
    boot();
    open_surfaces();
    // Runs differ in what they dwell on, for some faults need many steps of one kind.
    steps_for_each_event_ = input_.among({40, 40, 200, 10});
    for (int& kind : client_.favourite_steps) kind = input_.bytes(1);
    while (!input_.empty()) step();
    calm_down();
    check_plain_scenes();
    shut_down();
    return {findings_, client_.calls};
  }

 private:
  struct Surface {
    void* dc = nullptr;
    void* context = nullptr;
    // Whether the vertex arrays of this context have been set; a new context starts without them.
    bool prepared = false;
  };

  // A small or narrow display keeps a full-screen window cheap; little memory beside it has textures evicted.
  void boot() {
    const auto [width, height] = input_.one_in(64)  ? std::pair{64, 2048}
                                 : input_.one_in(8) ? std::pair{1984, 32}
                                                    : std::pair{128, 96};
    mode_ = {width, height, input_.among({16, 32})};
    const size_t spare_memory = input_.among<size_t>({1 << 20, 9 << 20, 160 << 10, 96 << 10});
    // The spare memory comes on top of what the screen takes: 128 x 96 at 32 bits is 49152 bytes.
    zsim::power_on({mode_.width, mode_.height, mode_.bits, ZsimProcessor(input_.below(4)),
                    spare_memory + mode_.width * mode_.height * mode_.bits / 8, input_.among<size_t>({0, 32 << 10})});
    zsim::set_windows_version(
        input_.among({zsim::windows_98, zsim::windows_2000, zsim::windows_95, zsim::windows_nt4}));
    if (input_.one_in(8)) zsim::set_free_physical_memory(0);
    // The settings are written before the driver is loaded, so it finds them from its start.
    for (const auto& [name, word] : {std::pair{"TexelSize", input_.among({"auto", "32", "16"})},
                                     {"TableFog", input_.among({"auto", "on", "off"})}}) {
      zsim::set_registry_value("Software\\QV Graphics\\ZephrelKT\\OpenGL", name, word);
    }
    zsim::load_driver();
  }

  void open_surfaces() {
    // Chosen before the first context is made current, for switch_to() then points the arrays at
    // buffers of this length.
    client_.array_length = input_.among({24, 300, 300, 2012, longest_array});
    // All windows share this format, those opened later too; open_window() changes only the
    // position.
    format_ = {21,
               13,
               48,
               40,
               input_.one_in(2),
               input_.among({16, 32}),
               mode_.bits == 32 && input_.one_in(4) ? 8 : 0,
               input_.among({0, 8})};
    surfaces_[0].dc = open_window(21, 13);
    surfaces_[1].dc = open_window(51, 33);
    const bool wide = input_.one_in(8);
    surfaces_[2].dc = zsim::open_bitmap({wide ? 2100 : 33, wide ? 2 : 20, mode_.bits, format_.depth_bits,
                                         format_.alpha_bits, format_.stencil_bits, accum_bits(), input_.one_in(2)});
    if (input_.one_in(6)) fill_display(surfaces_[0].dc);
    // In the other two thirds of runs switch_to() creates each context on its first use, and lists
    // are shared only if an event asks for it.
    if (input_.one_in(3)) {
      for (Surface& surface : surfaces_) surface.context = wglCreateContext(surface.dc);
      for (int i : {1, 2}) wglShareLists(surfaces_[0].context, surfaces_[i].context);
    }
    switch_to(surfaces_[0], surfaces_[0].dc);
  }

  int accum_bits() const { return format_.stencil_bits ? 64 : 0; }

  void* open_window(int x, int y) {
    format_.x = x, format_.y = y;
    return zsim::open_window(format_, {.accum_bits = accum_bits()});
  }

  void delete_contexts() {
    // The exchange leaves null behind, from which switch_to() knows that it must create a new
    // context.
    for (Surface& surface : surfaces_) wglDeleteContext(std::exchange(surface.context, nullptr));
  }

  void shut_down() {
    delete_contexts();
    // Leaks are asked for after the contexts and the driver are gone, when nothing should be held
    // any more, but before the machine itself is switched off.
    zsim::unload_driver();
    zsim_counters();
    for (const auto& lines : {zsim::leaks(), zsim::take_faults()})
      findings_.insert(findings_.end(), lines.begin(), lines.end());
    zsim::power_off();
  }

  // A context can be released only outside a primitive and in GL_RENDER mode.
  void release() {
    leave_modes();
    wglMakeCurrent(nullptr, nullptr);
    has_context_ = false;
  }

  void switch_to(Surface& surface, void* dc) {
    release();
    // Assigning the whole surface also resets `prepared`, so the new context gets its arrays.
    if (!surface.context) surface = {surface.dc, wglCreateContext(surface.dc)};
    has_context_ = surface.context && wglMakeCurrent(dc, surface.context);
    if (!has_context_) return;
    // Store modes belong to a context, so the client's copy is stale after every switch.
    client_.read_store_modes();
    if (!std::exchange(surface.prepared, true)) point_at_arrays(client_);
  }

  void step() {
    input_.tame = !input_.one_in(3);
    // Values 1 to 6 are events and the rest, 0 among them, are application steps. With 10 steps
    // for each event that makes six values in ten, with 200 only six in two hundred.
    switch (input_.below(steps_for_each_event_)) {
      case 1:
      case 2: return window_event();
      case 3: return context_event();
      case 4: return trouble();
      case 5: return checked_command();
      case 6: return input_.one_in(2) ? wake_up() : switch_to(surfaces_[0], surfaces_[0].dc);
      default: return application_step(client_);
    }
  }

  void checked_command() {
    const int command =
        input_.one_in(32) ? input_.below(first_state_command) : input_.between(first_state_command, command_count - 1);
    if (!has_context_) return;
    if (const auto complaint = check_refusal(client_, command)) findings_.push_back(*complaint);
  }

  void window_event() {
    // false is index 0 and true is index 1, so the first window is taken twice as often and the
    // bitmap never.
    void*& dc = surfaces_[input_.one_in(3)].dc;
    switch (input_.below(16)) {
      case 0: return zsim::move_window(dc, input_.between(-60, 140), input_.between(-50, 110));
      case 1: return zsim::move_window(dc, input_.below(70), input_.below(50));
      case 2: return zsim::resize_window(dc, input_.below(90), input_.below(70));
      case 3: return zsim::resize_window(dc, input_.among({2100, 140}), input_.among({100, 3}));
      case 4: return fill_display(dc);
      case 5:
      case 6: return cover();
      case 7: return zsim::focus_window(dc);
      case 8:
        zsim::change_display_mode({input_.among({128, 96, 160}), input_.among({96, 72}), input_.among({8, 16, 32})});
        return;
      case 9: return zsim::lose_surfaces();
      case 10: zsim::send_message(dc, WM_POWERBROADCAST, input_.among({PBT_APMSUSPEND, PBT_APMRESUMESUSPEND})); return;
      case 11: zsim::send_message(dc, input_.among({WM_TIMER, WM_NCPAINT, WM_SYSCOMMAND}), SC_SCREENSAVE); return;
      case 12: return zsim::set_surface_state(input_.one_in(3));
      case 13:
        if (zsim::display_mode().bits != mode_.bits) return;  // the new window would have another pixel format
        zsim_close_window(dc);
        // `dc` is a reference, so the surface takes over the new window and keeps its old context.
        dc = open_window(input_.below(70), input_.below(50));
        return;
      // The two remaining values, 14 and 15, show the back buffer.
      default: SwapBuffers(dc);
    }
  }

  static void fill_display(void* dc) {
    zsim::move_window(dc, 0, 0);
    // The size comes from the present mode, which may no longer be the one in mode_.
    zsim::resize_window(dc, zsim::display_mode().width, zsim::display_mode().height);
  }

  void cover() {
    // The more windows there are, the likelier they all go: with three, half of the six values do
    // it, and with six or more, all of them.
    if (covers_.size() > input_.below(6)) return uncover();
    // The driver waits for as long as a screen saver is in the foreground, so it lies under another window.
    if (input_.one_in(3)) covers_.push_back(zsim::open_plain_window(0, 0, 1, 1, "QVSaverHostPane"));
    covers_.push_back(
        zsim::open_plain_window(input_.below(80), input_.below(60), input_.between(1, 40), input_.between(1, 40)));
  }

  void uncover() {
    // The member is emptied first, so no closed window stays in the list.
    for (void* dc : std::exchange(covers_, {})) zsim_close_window(dc);
  }

  void context_event() {
    Surface& surface = surfaces_[input_.below(3)];
    switch (input_.below(6)) {
      case 0: wglShareLists(surface.context, surfaces_[input_.below(3)].context); return;
      case 1:
        // Half the time the context is deleted without being released, even if it is the current
        // one.
        if (input_.one_in(2)) release();
        wglDeleteContext(std::exchange(surface.context, nullptr));
        return switch_to(surfaces_[0], surfaces_[0].dc);
      // A context of one surface is tried on the device context of any other; where that is
      // refused, the run goes on without a current context.
      case 2: return switch_to(surface, surfaces_[input_.below(3)].dc);
      default: return switch_to(surface, surface.dc);
    }
  }

  void trouble() {
    if (input_.one_in(4)) {
      const auto& [call, result] = input_.among(refusals);
      return zsim::refuse_directdraw_calls(call, result, input_.between(1, 5));
    }
    // Allocation stands in the list twice, so it is picked half the time. The number passed is 1
    // to 4, or in one case of three up to 30.
    input_.among({zsim_fail_allocation, zsim_fail_allocation, zsim::fail_request, zsim::fail_directdraw_call})(
        input_.between(1, input_.one_in(3) ? 30 : 4));
  }

  // Ends whatever keeps the driver from the chip.
  void wake_up() {
    zsim::set_surface_state(0);
    // Only the two windows get messages; the third surface is a bitmap.
    for (int i : {0, 1}) {
      zsim::send_message(surfaces_[i].dc, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND);
      zsim::send_message(surfaces_[i].dc, WM_NCPAINT);
    }
    if (zsim::display_mode() != mode_) zsim::change_display_mode(mode_);
  }

  void calm_down() {
    // The injected failures are cancelled before anything else, so that they do not strike the
    // steps below or the final checks.
    for (auto fail : {zsim_fail_allocation, zsim::fail_request, zsim::fail_directdraw_call}) fail(0);
    for (const auto& [call, result] : refusals) zsim::refuse_directdraw_calls(call, result, 0);
    uncover();
    wake_up();
  }

  // In the context that has been through it all, and in a new one.
  void check_plain_scenes() {
    Surface& used = surfaces_[0];
    switch_to(used, used.dc);
    // Events may have left the window covered, tiny or off the screen, while draws_plain_scene()
    // needs at least 8 x 8 visible pixels.
    zsim::move_window(used.dc, 9, 7);
    zsim::resize_window(used.dc, 10, 8);
    zsim::focus_window(used.dc);
    wake_up();
    const bool mode_is_back = zsim::display_mode() == mode_;  // textures may have taken the screen's room
    if (mode_is_back && !draws_plain_scene(used.dc)) findings_.push_back("a plain scene is wrong in the used context");

    // Deleting the contexts gives back the memory of their textures, after which wake_up() tries
    // the old mode once more.
    if (!mode_is_back) delete_contexts(), wake_up();
    Surface fresh{open_window(5, 3)};
    zsim::resize_window(fresh.dc, 8, 8);
    switch_to(fresh, fresh.dc);
    if (!draws_plain_scene(fresh.dc)) findings_.push_back("a plain scene is wrong in a new context");
    // `fresh` is not among surfaces_, so delete_contexts() would miss this context.
    wglDeleteContext(fresh.context);
  }

  // Must stay declared before input_, which refers into it and is initialised after it.
  Client client_;
  Input& input_;
  // The mode at boot. The display may leave it during the run, and wake_up() goes back to it.
  zsim::DisplayMode mode_{};
  ZsimWindow format_{};
  Surface surfaces_[3];  // two windows and a bitmap
  int steps_for_each_event_ = 0;
  bool has_context_ = false;
  std::vector<void*> covers_;
  std::vector<std::string> findings_;
};

}  // namespace

// The Run is a temporary, so its state ends with the call; only static data such as the command
// table carries over to the next input.
Outcome run(std::span<const uint8_t> bytes, double budget) { return Run(bytes, budget).go(); }

}  // namespace fuzz
