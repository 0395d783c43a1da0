// The static dispatch tables, a context's copies of them, and the entry stubs of the extensions.
#include "gl/dispatch.h"

#include <string_view>

#include "gl/context.h"
#include "gl/entry_points.h"
#include "pipeline/pipeline.h"

namespace zephrel {

namespace {

// Takes its command's arguments off the stack, as the calling convention demands, and answers 0.
template <class Result, class... Arguments>
Result APIENTRY null_stub(Arguments...) {
  return Result();
}

constexpr DispatchTable make_null_table() {
  DispatchTable table;
#define FILL_SLOT(result, name, parameters, arguments) table.name = null_stub;
  GL_ALL_COMMANDS(FILL_SLOT)
#undef FILL_SLOT
  return table;
}

constexpr DispatchTable make_float_color_table() {
  DispatchTable table = make_immediate_table();
#define FILL_SLOT(name) table.name = name##_float;
  GL_SWITCHED_COLOR_COMMANDS(FILL_SLOT)
#undef FILL_SLOT
  return table;
}

}  // namespace

constinit const DispatchTable packed_color_dispatch_table = make_immediate_table();
constinit const DispatchTable float_color_dispatch_table = make_float_color_table();
constinit const DispatchTable null_dispatch_table = make_null_table();

// Going through the active table lets a list that is being compiled record the command, and a thread without a
// context reach the no-context entry.
#define DEFINE_STUB(result, name, parameters, arguments) \
  result APIENTRY name parameters { return current_context()->dispatch.active.name arguments; }
GL_EXTENSION_COMMANDS(DEFINE_STUB)
#undef DEFINE_STUB

void* find_extension_stub(const char* name) {
  const std::string_view wanted = name;
#define TRY_STUB(result, stub, parameters, arguments) \
  if (wanted == #stub) return reinterpret_cast<void*>(stub);
  GL_EXTENSION_COMMANDS(TRY_STUB)
#undef TRY_STUB
  return nullptr;
}

void load_dispatch_tables(GLContext* gc) {
  DispatchState& dispatch = gc->dispatch;
  dispatch.compile = compile_dispatch_table;
  dispatch.in_use = gc->lists.list_compiling ? &dispatch.saved : &dispatch.active;
  if (gc->lists.list_compiling) dispatch.active = dispatch.compile;

  if (gc->enables.has(Enable::color_material)) {
    *dispatch.in_use = float_color_dispatch_table;
  } else {
    *dispatch.in_use = packed_color_dispatch_table;
    choose_color4f_entry(dispatch.in_use, gc->device.flags);
  }
}

void install_dispatch_table(const DispatchTable* source, DispatchTable* destination) {
  if (source != destination) *destination = *source;
  GLContext* gc = current_context();
  if (destination == &gc->dispatch.active) notify_loader_dispatch_table(gc, destination);
}

}  // namespace zephrel
