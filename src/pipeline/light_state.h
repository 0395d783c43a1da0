// What lighting derives from the lights and materials.
#pragma once

#include <array>
#include <cstdint>

#include "base/flags.h"
#include "base/vec.h"
#include "gl/attributes.h"

namespace zephrel {

struct DerivedLighting {
  bool eye_space;  // some light needs positions and normals in eye space
};

}  // namespace zephrel
