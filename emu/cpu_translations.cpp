// Translated blocks, counted.
//
// libunicorn 2.0.1 keeps the code of every block it has translated in one
// buffer of 1 GiB and gives back the room of a dropped translation only
// when the whole cache is flushed. Code that writes into itself has a block
// dropped and translated again each time (ORBISTRAND's interrupt calls
// patch the vector number into their INT instruction), so a long session
// fills the buffer, and near its end libunicorn fails: an assertion in its
// block invalidation, a segmentation fault or a bus error (after about 3.3
// million translations of ORBISTRAND's blocks, or 20,000 long ones). The
// CPU measures here how much of the buffer the translations took and
// flushes the cache long before it is full (Cpu::RunUntil).
//
// tb_gen_code is called through libunicorn's PLT, so this definition comes
// first; it passes every call on. Each block's descriptor is put into the
// buffer right in front of its code, so the distance from one block's
// descriptor to the next one's is what the first took.
#include "emu/cpu_translations.h"
#include <dlfcn.h>
#include <unicorn/unicorn.h>
#include <cstdint>
#include <vector>

#if UC_API_MAJOR == 2 && UC_API_MINOR == 0 && UC_API_PATCH == 1
#define ORBIS_COUNT_TRANSLATIONS 1
#endif

namespace emu::translations {

namespace {
thread_local uint64_t count = 0, bytes = 0;

// The last block made by each unicorn CPU (CPUState) of this thread.
struct Last {
    void* cpu;
    uintptr_t block;
};
thread_local std::vector<Last> last;

// A block takes at most 64 KiB and its descriptor: a longer step is another
// buffer (a new CPU at an old address) or the buffer begun again.
constexpr uintptr_t LongestBlock = 1u << 20;

void Made(void* cpu, void* block)
{
    ++count;
    if (!block) return;
    uintptr_t at = reinterpret_cast<uintptr_t>(block);
    for (Last& l : last)
        if (l.cpu == cpu) {
            if (at > l.block && at - l.block < LongestBlock) bytes += at - l.block;
            l.block = at;
            return;
        }
    last.push_back(Last{cpu, at});
}
} // namespace

#ifdef ORBIS_COUNT_TRANSLATIONS
bool Counted() { return true; }
#else
bool Counted() { return false; }
#endif

uint64_t Count() { return count; }
uint64_t Bytes() { return bytes; }

} // namespace emu::translations

#ifdef ORBIS_COUNT_TRANSLATIONS
extern "C" void* tb_gen_code_x86_64(void* cpu, uint64_t pc, uint64_t cs_base, uint32_t flags, int cflags)
{
    using Gen = void* (*)(void*, uint64_t, uint64_t, uint32_t, int);
    static Gen real = reinterpret_cast<Gen>(dlsym(RTLD_NEXT, "tb_gen_code_x86_64"));
    void* block = real(cpu, pc, cs_base, flags, cflags);
    emu::translations::Made(cpu, block);
    return block;
}
#endif
