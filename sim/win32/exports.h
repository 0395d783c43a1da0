// The system's libraries, as a DLL's import table names them.
#pragma once

namespace zsim {

// The library is named like "KERNEL32.dll", in any case. Null when it has no such export.
void* find_system_export(const char* library, const char* name);

}  // namespace zsim
