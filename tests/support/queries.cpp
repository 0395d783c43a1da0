// The snapshot of all state that can be asked for.
#include "support/queries.h"

namespace {

// Found by asking, so that a new query joins every comparison by itself.
const std::vector<GLenum>& answered_names() {
  // Asked once, on the first call, which therefore needs a current context. Later snapshots reuse
  // the list, so their entries line up by position.
  static const std::vector<GLenum> names = [] {
    constexpr std::pair<GLenum, GLenum> ranges[] = {
        {0x0B00, 0x0E00}, {0x2A00, 0x2A10}, {0x3000, 0x3008}, {0x4000, 0x4010}, {0x8000, 0x8700}};
    std::vector<GLenum> found;
    for (const auto& [first, end] : ranges) {
      for (GLenum name = first; name < end; ++name) {
        // Room for a 4 x 4 matrix.
        GLdouble values[16];
        glGetDoublev(name, values);
        // Fetching the error also clears it, so a refused name does not spoil the next one.
        if (glGetError() == GL_NO_ERROR) found.push_back(name);
      }
    }
    return found;
  }();
  return names;
}

}  // namespace

StateSnapshot snapshot_state() {
  // An error left from before would make the first name probed look refused.
  glGetError();
  StateSnapshot state;
  for (GLenum name : answered_names()) state.emplace_back(name, get_doubles(name));
  // These light parameters have consecutive values, from 0x1200 to 0x1209.
  for (GLenum name = GL_AMBIENT; name <= GL_QUADRATIC_ATTENUATION; ++name) {
    for (GLenum light : {GL_LIGHT0, GL_LIGHT1, GL_LIGHT7}) {
      state.emplace_back(name, answer_of<GLfloat>([=](GLfloat* out) { glGetLightfv(light, name, out); }));
    }
  }
  for (GLenum name : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION, GL_SHININESS, GL_COLOR_INDEXES}) {
    for (GLenum face : {GL_FRONT, GL_BACK}) {
      state.emplace_back(name, answer_of<GLfloat>([=](GLfloat* out) { glGetMaterialfv(face, name, out); }));
    }
  }
  for (GLenum plane = GL_CLIP_PLANE0; plane <= GL_CLIP_PLANE5; ++plane) {
    state.emplace_back(plane, answer_of<GLdouble>([=](GLdouble* out) { glGetClipPlane(plane, out); }));
  }
  return state;
}

testing::AssertionResult same_state(const StateSnapshot& actual, const StateSnapshot& expected) {
  for (size_t i = 0; i < expected.size(); ++i) {
    // Entries are paired by position, not by name, so both snapshots must come from
    // snapshot_state. The tolerance is relative above 1: 1000 may be off by 0.001.
    testing::AssertionResult same = same_numbers(actual.at(i).second, expected[i].second, 1e-6);
    // The message has its own stream, so the hexadecimal format applies to the name alone.
    if (!same) return same << " for " << (testing::Message() << std::hex << std::showbase << expected[i].first);
  }
  return testing::AssertionSuccess();
}
