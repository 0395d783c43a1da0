// The 336 commands of the system's OpenGL library: each jumps through the calling thread's dispatch table.
#include <gl.h>
#include <zsim_control.h>

namespace {

struct DispatchTable {
  int count;
#define SLOT(result, name, parameters, arguments) result(APIENTRY* name) parameters;
  GL_CORE_COMMANDS(SLOT)
#undef SLOT
};

// One template fits every command: Result() is zero or null for a value and also valid for void.
template <typename Result, typename... Parameters>
Result APIENTRY do_nothing(Parameters...) {
  return Result();
}

constexpr int core_command_count = 336;

#define SLOT(result, name, parameters, arguments) do_nothing<result>,
constexpr DispatchTable no_context_table{core_command_count, GL_CORE_COMMANDS(SLOT)};
#undef SLOT

// Never null, so the thunks call through it without a test. Constant initialization lets a thread
// issue commands before it has met the driver.
constinit thread_local const DispatchTable* dispatch = &no_context_table;

}  // namespace

void WINAPI zsim::set_dispatch_table(const void* table) {
  dispatch = table ? static_cast<const DispatchTable*>(table) : &no_context_table;
}

// Each expansion defines one exported command, which reads the thread's table afresh at every
// call.
#define THUNK(result, name, parameters, arguments) \
  result APIENTRY name parameters { return dispatch->name arguments; }
GL_CORE_COMMANDS(THUNK)
#undef THUNK
