// The driver's options, and the window state that each context keeps in the same word.
#pragma once

#include <cstdint>

#include "base/flags.h"

namespace zephrel {

enum class DriverFlag : uint32_t {
  fog_coordinate_table = 0x20,
  vertex_fog = 0x40,
  texels_16 = 0x80,
  texels_32 = 0x100,
  buffer_regions = 0x800000,
  cmov = 0x20000000,
  amd_3dnow = 0x40000000,
  sse = 0x80000000,

  // A WindowRecord's flags, which the contexts bound to it follow.
  power_suspended = 0x200,
  screen_saver = 0x400,
  exclusive_primary = 0x800,
  full_screen = 0x1000000,
  listed_class = 0x2000000,
  focus_lost = 0x4000000,
  display_8_bit = 0x8000000,
};
using DriverFlags = Flags<DriverFlag>;
using DriverOptions = DriverFlags;

inline constexpr DriverFlags window_state_flags =
    DriverFlag::power_suspended | DriverFlag::screen_saver | DriverFlag::exclusive_primary | DriverFlag::full_screen |
    DriverFlag::listed_class | DriverFlag::focus_lost | DriverFlag::display_8_bit;

inline constexpr DriverOptions options_unread = DriverOptions::from_word(~0u);
inline constinit DriverOptions process_options = options_unread;

// The process's options; until those are stored, what the registry and the processor say.
DriverOptions read_driver_options();

}  // namespace zephrel
