// GDI, as the rest of the machine sees it.
#pragma once

#include "machine.h"

namespace zsim {

void reset_gdi();
void report_gdi_leaks(LeakReport& report);

// The device context of a window or of the screen. The format is 0 for none.
HDC create_display_dc(int pixel_format);
void destroy_display_dc(void* dc);

}  // namespace zsim
