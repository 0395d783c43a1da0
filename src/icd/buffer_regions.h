// The saved rectangles of GL_KTX_buffer_region. They belong to a window, and so to all of its contexts.
#pragma once

namespace zephrel {

struct WindowRecord;

bool create_region_list(WindowRecord* window);
void destroy_region_list(WindowRecord* window);

}  // namespace zephrel
