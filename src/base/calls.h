// The driver's hottest calls through a pointer take their arguments in registers. The 32-bit default passes them on
// the stack, to be stored by the caller and loaded again by the callee; elsewhere they are in registers already.
#pragma once

#ifdef _WIN32
#define REGISTER_ARGUMENTS __attribute__((regparm(3)))
#else
#define REGISTER_ARGUMENTS
#endif
