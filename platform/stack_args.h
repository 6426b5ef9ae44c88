// The calling convention at the seam between C++ and assembly. The 16-bit
// build passes the first three arguments in EAX, EDX and ECX (-mregparm=3);
// a function that assembly code calls, or that is written in assembly,
// keeps them on the stack, where the assembly reads and pushes them, and
// its caller takes them off again: every other function removes its own
// stack arguments (-mrtd), one RET n instead of an ADD after every call.
#pragma once

#if ORBIS_DOS
#define STACK_ARGS __attribute__((regparm(0), cdecl))
#else
#define STACK_ARGS
#endif
