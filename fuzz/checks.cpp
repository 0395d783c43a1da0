// The checks that go beyond the sanitizers and the machine's faults.
#include "checks.h"

#include <gl.h>
#include <zsim_control.h>

#include <cstring>

#include "arguments.h"
#include "steps.h"

namespace fuzz {
namespace {

using Answer = std::array<GLfloat, 16>;

// Holds the driver to two promises: a refused command changes nothing, and a simple picture still
// comes out right. For the first, check_refusal() records everything that reported_state() can ask
// for, issues the command and compares. Which names glGetFloatv answers is found once by trying
// them, and that list serves the whole process, so two records match position by position. The
// first record must therefore be taken outside glBegin and glEnd, where every name would be
// refused.
std::vector<GLenum> names_of_state() {
  constexpr GLenum beyond_the_last = 0x8700;
  std::vector<GLenum> names;
  for (GLenum name = 0; name < beyond_the_last; ++name) {
    glGetFloatv(name, Answer{}.data());
    // Any command may be the one that finds the display in a new mode.
    const bool follows_display = name >= GL_RED_BITS && name <= GL_ALPHA_BITS;
    // glGetError() stands first so that the flag is cleared for each name, even for one that is
    // left out.
    if (glGetError() == GL_NO_ERROR && !follows_display) names.push_back(name);
  }
  return names;
}

std::vector<Answer> reported_state() {
  static const std::vector<GLenum> names = names_of_state();
  std::vector<Answer> state;
  state.reserve(2 * names.size());
  const auto ask = [&](auto query, GLenum first, GLenum last, auto... object) {
    // Each new answer starts as 16 zeros, so the floats that a query does not write are equal in
    // both records.
    for (GLenum name = first; name <= last; ++name) query(object..., name, state.emplace_back().data());
  };
  for (GLenum name : names) ask(glGetFloatv, name, name);
  ask(glGetLightfv, GL_AMBIENT, GL_QUADRATIC_ATTENUATION, GL_LIGHT0);
  ask(glGetMaterialfv, GL_AMBIENT, GL_SPECULAR, GL_FRONT);
  ask(glGetMaterialfv, GL_EMISSION, GL_SHININESS, GL_FRONT);
  ask(glGetTexEnvfv, GL_TEXTURE_ENV_MODE, GL_TEXTURE_ENV_COLOR, GL_TEXTURE_ENV);
  ask(glGetTexGenfv, GL_TEXTURE_GEN_MODE, GL_EYE_PLANE, GL_S);
  for (GLenum target : {GL_TEXTURE_1D, GL_TEXTURE_2D}) {
    ask(glGetTexParameterfv, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_T, target);
    ask(glGetTexLevelParameterfv, GL_TEXTURE_WIDTH, GL_TEXTURE_HEIGHT, target, 0);
    ask(glGetTexLevelParameterfv, GL_TEXTURE_INTERNAL_FORMAT, GL_TEXTURE_INTERNAL_FORMAT, target, 0);
  }
  return state;
}

// An argument that OpenGL refuses whatever the others are. Its name is empty if the parameter has none.
FixedArgument spoiled_argument(Input& input, int command) {
  const std::vector<std::string_view>& names = parameter_names(command);
  if (names.empty()) return {};
  const std::string_view name = input.among(names);
  const std::optional<double> value = invalid_value(command_name(command), name);
  return value ? FixedArgument{name, *value} : FixedArgument{};
}

}  // namespace

std::optional<std::string> check_refusal(Client& client, int command) {
  leave_modes();
  glGetError();
  const std::vector<Answer> before = reported_state();
  // Queries for the record may have set an error themselves, which must not be taken for the
  // command's.
  glGetError();
  const FixedArgument spoiled = spoiled_argument(client.input, command);
  const Effect effect = issue(client, command, {spoiled});
  const GLenum error = glGetError();

  const std::string name(command_name(command));
  if (error == GL_NO_ERROR && effect != Effect::not_called && !spoiled.first.empty())
    return name + " accepted a bad " + std::string(spoiled.first);
  // After GL_OUT_OF_MEMORY OpenGL leaves the state undefined, so there is nothing to compare.
  if (error == GL_NO_ERROR || error == GL_OUT_OF_MEMORY) return {};
  // These go through several items, of which a later one may be the bad one.
  if (spoiled.first.empty() && (name.starts_with("glCallList") || name == "glAreTexturesResident")) return {};
  if (effect == Effect::wrote_to_buffer) return name + " was refused and wrote to the application's memory";
  // Comparing bytes lets a NaN equal itself, where comparing floats would report a change.
  if (std::memcmp(before.data(), reported_state().data(), before.size() * sizeof(Answer)) != 0)
    return name + " was refused and changed the state";
  return {};
}

bool draws_plain_scene(void* dc) {
  const RECT window = zsim::window_rect(dc);
  const int width = window.right - window.left, height = window.bottom - window.top;
  reset_view(width, height);
  for (GLenum capability : server_capabilities()) glDisable(capability);
  glClearColor(0, 0, 1, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(0, 1, 0);
  glRectf(-1, -1, 0, 1);
  glFlush();
  const zsim::RawPixels pixels = zsim::read_screen(window);
  // The green rectangle covers the left half, so the two columns on either side of its edge are
  // read: 4 and 5 in a window 10 wide.
  return pixels.rgb_at(width / 2 - 1, height - 1) == 0x00FF00 && pixels.rgb_at(width / 2, 0) == 0x0000FF;
}

}  // namespace fuzz
