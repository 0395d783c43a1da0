// The programs and window classes that the driver treats specially.
#pragma once

#include "icd/win32.h"

namespace zephrel {

// Such a program's window procedures may be gone before the driver is, so its windows get the system's default one.
bool program_is_listed();
void install_default_window_proc(HWND window);
// At the end of a thread or of the process.
void apply_program_name_rule();

// A window of such a class, a screen saver's, takes the display away while it exists.
bool window_class_is_listed(HWND window);
bool listed_window_present();

}  // namespace zephrel
