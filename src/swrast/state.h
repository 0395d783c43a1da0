// The software rasteriser's part of a context.
#pragma once

#include <array>
#include <cstdint>

#include "base/vec.h"
#include "swrast/buffers.h"

namespace zephrel {

// The longest run of fragments.
inline constexpr int max_span = 2048;

struct SoftwareState {
  std::array<uint32_t, 32> stipple_rows;  // the bottom row first, column 0 in the top bit
};

}  // namespace zephrel
