// The codes of the kernel driver's requests, for tests that count or refuse them.
#pragma once

#include <cstdint>

namespace request {

constexpr uint32_t get_shared_block = 100, release_shared_block = 101, get_lock_page = 102, get_command_buffer = 103,
                   submit = 105, wait_idle = 106, query_primary = 109, refresh_drawable = 110, get_surface_handle = 111,
                   query_memory = 113, heap = 116, report_buffer_setup = 119, query_surface_state = 121;

}  // namespace request
