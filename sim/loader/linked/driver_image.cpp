// The driver as part of this very program: there is nothing to load.
#include "loader/driver_image.h"

#include <zsim_control.h>

#include <cstring>
#include <type_traits>

#include "loader/driver_exports.h"

#define DECLARE(name) extern "C" std::remove_pointer_t<decltype(zsim::DriverExports::name)> name;
DRIVER_EXPORTS(DECLARE)
#undef DECLARE

namespace zsim {

bool load_driver_image() { return true; }

void unload_driver_image() {}

void* find_driver_export(const char* wanted) {
#define MATCH(name) \
  if (std::strcmp(wanted, #name) == 0) return reinterpret_cast<void*>(name);
  DRIVER_EXPORTS(MATCH)
#undef MATCH
  return nullptr;
}

void prepare_thread() { system_gl_driver_word = nullptr; }

}  // namespace zsim
