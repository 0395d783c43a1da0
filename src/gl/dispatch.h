// The table through which every OpenGL call arrives.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gl/api/commands.h"
#include "gl/api/types.h"

namespace zephrel {

struct GLContext;

struct DispatchTable {
  static constexpr int core_commands = 336;

  int32_t count = core_commands;
#define DECLARE_SLOT(result, name, parameters, arguments) result(APIENTRY* name) parameters = nullptr;
  GL_ALL_COMMANDS(DECLARE_SLOT)
#undef DECLARE_SLOT
  void* reserved[2] = {};
};
static_assert(sizeof(DispatchTable) == 376 * sizeof(void*));
static_assert(offsetof(DispatchTable, glArrayElementEXT) == (1 + DispatchTable::core_commands) * sizeof(void*));

struct DispatchState {
  DispatchTable* in_use;  // the copy that holds the immediate entries: `active`, or `saved` while compiling a list
  DispatchTable compile;
  DispatchTable active;
  DispatchTable saved;
};

extern const DispatchTable packed_color_dispatch_table;
extern const DispatchTable float_color_dispatch_table;
extern const DispatchTable compile_dispatch_table;
extern const DispatchTable null_dispatch_table;

// Gives a context fresh copies of the static tables, as its state asks for. The loader is not told.
void load_dispatch_tables(GLContext* gc);
// Copies a table, and tells the loader when the destination is the current context's active one.
void install_dispatch_table(const DispatchTable* source, DispatchTable* destination);
// The entry stub of an extension command, or null.
void* find_extension_stub(const char* name);

}  // namespace zephrel
