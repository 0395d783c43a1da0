// Rules that hold for whole classes of commands, tried on each command of the dispatch table.
#include <numeric>
#include <regex>

#include "gl/context.h"
#include "support/queries.h"
#include "support/scene.h"

namespace zephrel {
namespace {

// Small, and different for each position.
template <class T>
T sample_argument(int position) {
  // Pointer parameters get an array that is static, so it outlives the call, and that is filled
  // afresh each time, so nothing a command wrote through it reaches the next one.
  if constexpr (std::is_pointer_v<T>) {
    using Element = std::remove_cv_t<std::remove_pointer_t<T>>;
    // An element such as void has no size to count in, so bytes stand in for it.
    static std::array<std::conditional_t<std::is_arithmetic_v<Element>, Element, uint8_t>, 256> values;
    std::iota(values.begin(), values.end(), 1);
    return reinterpret_cast<T>(values.data());
  } else {
    // Position 0 gives 2 or 0.125. Eighths are exact in binary, so a float and a double parameter
    // get the same value.
    return std::is_integral_v<T> ? T(position + 2) : T((position + 1) / 8.0);
  }
}

// The parameter types are deduced from the entry's own signature, and the index sequence gives
// each its position.
template <class Result, class... Parameters>
void call_with_samples(Result(APIENTRY* entry)(Parameters...)) {
  [=]<size_t... I>(std::index_sequence<I...>) { entry(sample_argument<Parameters>(I)...); }
  (std::index_sequence_for<Parameters...>{});
}

struct AnyCommand {
  std::string name;
  // Looks the entry up in dispatch.active when it is called, not when the table is built, so the
  // same pointer serves for recording and for direct calls.
  void (*call)();

  // The whole name must match: "End" in a pattern lets glEnd through but not glEndList.
  bool is(const std::regex& names) const { return std::regex_match(name, names); }
};

#define ROW(result, name, parameters, arguments) \
  {#name, [] { call_with_samples(current_context()->dispatch.active.name); }},
const AnyCommand all_commands[] = {GL_ALL_COMMANDS(ROW)};

using EveryCommand = Scene;

TEST_F(EveryCommand, ThatIsNoPartOfAVertexIsRefusedInsideAPrimitive) {
  const std::regex allowed(
      "gl((Color|Index|Normal|TexCoord|Vertex)[1-4]?u?[bdfis]v?|EdgeFlagv?|FogCoord[df]v?EXT|Material[fi]v?|"
      "EvalCoord.*|EvalPoint.|ArrayElement(EXT)?|CallLists?|End)");
  // These have no such test.
  const std::regex unchecked("glColorTableEXT|.*BufferRegion.*");
  start();
  const StateSnapshot before = snapshot_state();
  for (const AnyCommand& command : all_commands) {
    if (command.is(allowed) || command.is(unchecked)) continue;
    glBegin(GL_POINTS);
    command.call();
    glEnd();
    // Asked after glEnd, because glGetError is itself refused inside a primitive.
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION}) << command.name;
  }
  // A refused command must also leave the state as it was.
  EXPECT_TRUE(same_state(snapshot_state(), before));
}

TEST_F(EveryCommand, IsRecordedAndReplaysUnlessItActsAtOnce) {
  const std::regex at_once(
      "gl(Get.*|Is.*|(Gen|Delete).*|(New|End)List|.*Pointer(EXT)?|InterleavedArrays|.*ClientState|.*ClientAttrib|"
      "(Feedback|Select)Buffer|RenderMode|Finish|Flush|PixelStore.|ReadPixels|AreTexturesResident|"
      "(Lock|Unlock)ArraysEXT|PointParameter.*|AddSwapHintRectWIN|NewBufferRegion|BufferRegionEnabled)");
  // What these record is the commands that the arrays stand for.
  const std::regex expanded("gl(ArrayElement|DrawArrays)(EXT)?|glDrawElements");
  start();
  const DispatchState& dispatch = current_context()->dispatch;
// A command that is not recorded has the same entry in the compile table as in the active one.
#define IS_IMMEDIATE(result, name, parameters, arguments) dispatch.compile.name == dispatch.active.name,
  const bool immediate[] = {GL_ALL_COMMANDS(IS_IMMEDIATE)};
  EXPECT_EQ(std::count(immediate, immediate + DispatchTable::core_commands, true), 58);

  const auto outcome = [](const AnyCommand& command, auto issue) {
    // The pushes let the two runs of a command start from the same state.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    issue();
    // An open primitive would make the queries below fail.
    if (command.name == "glBegin") glEnd();
    const GLenum error = glGetError();
    // Taken before the pops, which undo the command's work. They loop to a fixed depth because the
    // command may itself push or pop: after glPushMatrix two matrices must go, after glPopMatrix
    // none.
    const StateSnapshot state = snapshot_state();
    while (get_integers(GL_MODELVIEW_STACK_DEPTH)[0] > 1) glPopMatrix();
    while (get_integers(GL_ATTRIB_STACK_DEPTH)[0] > 0) glPopAttrib();
    return std::pair{error, state};
  };
  for (const AnyCommand& command : all_commands) {
    SCOPED_TRACE(command.name);
    EXPECT_EQ(immediate[&command - all_commands], command.is(at_once));
    if (command.is(at_once) || command.is(expanded)) continue;
    // The integer samples start at 2, so a recorded glCallList does not call list 1 from within
    // itself.
    glNewList(1, GL_COMPILE);
    command.call();
    glEndList();
    // Recording reports nothing; a bad argument shows when the list is called.
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    const auto listed = outcome(command, [] { glCallList(1); });
    const auto direct = outcome(command, command.call);
    // Of several bad arguments, recording finds first those that it needs to measure an image.
    if (!command.name.starts_with("glTexImage")) {
      EXPECT_EQ(listed.first, direct.first);
    }
    EXPECT_TRUE(same_state(listed.second, direct.second));
  }
}

}  // namespace
}  // namespace zephrel
