// DirectDraw, as the rest of the machine sees it.
#pragma once

#include "machine.h"

namespace zsim {

void reset_directdraw();
void report_directdraw_leaks(LeakReport& report);

}  // namespace zsim
