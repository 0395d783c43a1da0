// What the rest of the machine needs of memory, threads, the process and the registry.
#pragma once

#include "machine.h"

namespace zsim {

void reset_memory();
void end_allocation_failure();
size_t live_allocations();

void reset_threads();
void report_thread_leaks(LeakReport& report);
bool thread_holds_a_lock();

void reset_process(ZsimProcessor processor);

void reset_registry();
void report_registry_leaks(LeakReport& report);

}  // namespace zsim
