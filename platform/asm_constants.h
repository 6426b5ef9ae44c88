// For the files that give the assembly its numbers from the C++ structures
// (resident/asm_offsets.cpp, platform/dos/asm_offsets.cpp): each use puts a
// line "->NAME VALUE" into the compiler's assembler output, which
// scripts/asm-offsets turns into "#define NAME VALUE" in a header of the
// build (generated/<folder>/asm_offsets.h) that the .S files include. So the
// offsets are the compiler's own, taken from the same declarations and the
// same 16-bit flags as the program's C++. Such a file is never linked.
#pragma once
#include <cstddef>

#define ASM_CONSTANT(name, value) asm volatile("\n.ascii \"->" #name " %c0\"" : : "i"(value))
#define ASM_OFFSET(name, type, member) ASM_CONSTANT(name, offsetof(type, member))
#define ASM_SIZE(name, type) ASM_CONSTANT(name, sizeof(type))
