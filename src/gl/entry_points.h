// The immediate entry of every command. An extension command's own name belongs to its entry stub, which jumps
// through the active table; what stands in the table carries the suffix _impl.
#pragma once

#include "gl/api/commands.h"
#include "gl/api/types.h"
#include "gl/dispatch.h"

namespace zephrel {

#define DECLARE_ENTRY(result, name, parameters, arguments) result APIENTRY name parameters;
#define DECLARE_IMPLEMENTATION(result, name, parameters, arguments) result APIENTRY name##_impl parameters;
GL_ALL_COMMANDS(DECLARE_ENTRY)
GL_EXTENSION_COMMANDS(DECLARE_IMPLEMENTATION)
#undef DECLARE_ENTRY
#undef DECLARE_IMPLEMENTATION

// The twelve colour commands that have a second entry, name_float, for use under GL_COLOR_MATERIAL.
// clang-format off
#define GL_SWITCHED_COLOR_COMMANDS(X) \
  X(glColor3b) X(glColor3bv) X(glColor3f) X(glColor3fv) X(glColor3ub) X(glColor3ubv) \
  X(glColor4b) X(glColor4bv) X(glColor4f) X(glColor4fv) X(glColor4ub) X(glColor4ubv)
// clang-format on

#define DECLARE_FLOAT_ENTRY(name) decltype(name) name##_float;
GL_SWITCHED_COLOR_COMMANDS(DECLARE_FLOAT_ENTRY)
#undef DECLARE_FLOAT_ENTRY

// The table with the packed-colour entries, which the other static tables start from.
constexpr DispatchTable make_immediate_table() {
  DispatchTable table;
#define FILL_CORE_SLOT(result, name, parameters, arguments) table.name = name;
#define FILL_EXTENSION_SLOT(result, name, parameters, arguments) table.name = name##_impl;
  GL_CORE_COMMANDS(FILL_CORE_SLOT)
  GL_EXTENSION_COMMANDS(FILL_EXTENSION_SLOT)
#undef FILL_CORE_SLOT
#undef FILL_EXTENSION_SLOT
  return table;
}

}  // namespace zephrel
