// How the loader gets at the driver's code. linked/ is the form for a driver in the same program, pe/ the form
// that maps the DLL. Neither calls DllMain: the loader does.
#pragma once

namespace zsim {

// Called at each boot and at each shutdown.
bool load_driver_image();
void unload_driver_image();

// Null when the driver has no such export.
void* find_driver_export(const char* name);

// Called on each thread, once in each boot, before it first enters the driver. Leaves the driver's thread word 0.
void prepare_thread();

}  // namespace zsim
