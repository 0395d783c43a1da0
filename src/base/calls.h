// The driver's hottest calls through a pointer take their arguments in registers. The 32-bit default passes them on
// the stack, to be stored by the caller and loaded again by the callee; elsewhere they are in registers already.
#pragma once

#ifdef _WIN32
#define REGISTER_ARGUMENTS __attribute__((regparm(3)))
#else
#define REGISTER_ARGUMENTS
#endif

// A lambda that the compiler must inline, written after its parameters. The forms for routines of one processor, which
// the compiler can only inline there, are beside their instructions.
#define INLINE_LAMBDA __attribute__((always_inline))
