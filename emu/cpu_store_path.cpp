// Memory stores on libunicorn's fast path.
//
// libunicorn 2.0.1 (Debian bookworm) marks the TLB entry of every writable
// RAM page "not dirty" and never clears the mark, so every store the
// emulated CPU makes leaves the translated code for the slow path: a page
// collection allocated and freed (a tree per store), a search for
// translated code in the page, the mapping looked up again. That is about
// 70 ns a store, ten times an instruction. Upstream fixed both after 2.0.1
// (the page collection ignored; the mark kept only for pages that hold
// code). This file does the same from outside, through symbols that
// libunicorn calls through its PLT, so the program's own definitions come
// first:
//
// - page_collection_lock/unlock: unicorn's page locks are no-ops, and the
//   collection is only handed back to the unlock; no collection at all.
// - tlb_set_page_with_attrs: after a TLB entry is made for a page that
//   holds no translated code, the "not dirty" mark comes off, so stores to
//   it take the fast path.
// - tlb_protect_code / tlb_unprotect_code: told when a page gets its first
//   translated block and when it loses its last. A page that gets code has
//   the whole TLB flushed, so its entries are made again with the mark, and
//   a store into code still finds the code and drops it (self-modifying
//   code, and the program writing over its start-up code).
//
// It relies on RAM mapped as it is in Cpu's constructor: each mapping its
// own RAM block at the offset of its physical address (the first block at
// 0, the next right behind), so unicorn's RAM offsets are physical
// addresses. An offset past the mapped memory turns the fast path off for
// that CPU.
#include "emu/cpu_store_path.h"
#include <dlfcn.h>
#include <unicorn/unicorn.h>
#include <bitset>
#include <cstdint>
#include <mutex>
#include <vector>

#if UC_API_MAJOR == 2 && UC_API_MINOR == 0 && UC_API_PATCH == 1
#define ORBIS_STORE_PATH 1
#endif

namespace emu::store_path {

namespace {

constexpr unsigned long PageBits = 12;
constexpr unsigned long Pages = 0x120;   // 1 MiB and the HMA above it

struct CodePages {
    uc_struct* uc = nullptr;
    void* cpu = nullptr;   // unicorn's CPUState, seen in the TLB fill
    bool off = false;
    std::bitset<Pages> code;
    unsigned long long slowStores = 0;
};

// Every CPU's pages; CPUs may run on several threads, each its own.
std::mutex lock;
std::vector<CodePages*>& All()
{
    static std::vector<CodePages*> all;
    return all;
}

CodePages* Find(uc_struct* uc)
{
    std::lock_guard<std::mutex> hold(lock);
    for (CodePages* p : All())
        if (p->uc == uc) return p;
    return nullptr;
}

thread_local CodePages* running = nullptr;

} // namespace

#ifdef ORBIS_STORE_PATH
bool Enabled() { return true; }
#else
bool Enabled() { return false; }
#endif

void Attach(uc_struct* uc)
{
    if (Find(uc)) return;
    CodePages* p = new CodePages;
    p->uc = uc;
    std::lock_guard<std::mutex> hold(lock);
    All().push_back(p);
}

void Detach(uc_struct* uc)
{
    std::lock_guard<std::mutex> hold(lock);
    auto& all = All();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i]->uc == uc) {
            if (running == all[i]) running = nullptr;
            delete all[i];
            all.erase(all.begin() + long(i));
            return;
        }
}

void CodeDropped(uc_struct* uc)
{
    if (CodePages* p = Find(uc)) p->code.reset();
}

bool HoldsCode(uc_struct* uc, unsigned long physical)
{
    CodePages* p = Find(uc);
    unsigned long page = physical >> PageBits;
    return p && page < Pages && p->code[page];
}

unsigned long long SlowStores(uc_struct* uc)
{
    CodePages* p = Find(uc);
    return p ? p->slowStores : 0;
}

Running::Running(uc_struct* uc) : previous_(running) { running = Find(uc); }
Running::~Running() { running = static_cast<CodePages*>(previous_); }

} // namespace emu::store_path

#ifdef ORBIS_STORE_PATH

using emu::store_path::CodePages;

extern "C" {

void tlb_set_dirty_x86_64(void* cpu, uint64_t vaddr);
void tlb_flush_x86_64(void* cpu);

struct page_collection;

// A store into a page still marked "not dirty" (code in it, or the mark
// not yet off) comes here before it looks for code to drop.
page_collection* page_collection_lock_x86_64(uc_struct*, uint64_t, uint64_t)
{
    if (CodePages* p = emu::store_path::running) ++p->slowStores;
    return nullptr;
}
void page_collection_unlock_x86_64(page_collection*) {}

// MemTxAttrs is a 32-bit structure of bit fields, passed in a register.
void tlb_set_page_with_attrs_x86_64(void* cpu, uint64_t vaddr, uint64_t paddr, uint32_t attrs, int prot,
                                    int mmu_idx, uint64_t size)
{
    using Fill = void (*)(void*, uint64_t, uint64_t, uint32_t, int, int, uint64_t);
    static Fill real = reinterpret_cast<Fill>(dlsym(RTLD_NEXT, "tlb_set_page_with_attrs_x86_64"));
    real(cpu, vaddr, paddr, attrs, prot, mmu_idx, size);
    CodePages* p = emu::store_path::running;
    if (!p || p->off) return;
    p->cpu = cpu;
    uint64_t page = paddr >> emu::store_path::PageBits;
    if (size <= (1u << emu::store_path::PageBits) && page < emu::store_path::Pages && !p->code[page])
        tlb_set_dirty_x86_64(cpu, vaddr);
}

void tlb_protect_code_x86_64(uc_struct* uc, uint64_t ram_addr)
{
    using Protect = void (*)(uc_struct*, uint64_t);
    static Protect real = reinterpret_cast<Protect>(dlsym(RTLD_NEXT, "tlb_protect_code_x86_64"));
    real(uc, ram_addr);
    CodePages* p = emu::store_path::Find(uc);
    if (!p) return;
    uint64_t page = ram_addr >> emu::store_path::PageBits;
    if (page < emu::store_path::Pages)
        p->code[page] = true;
    else
        p->off = true;
    // Entries made without the mark for this page go; new ones keep it.
    if (p->cpu) tlb_flush_x86_64(p->cpu);
}

void tlb_unprotect_code_x86_64(uc_struct* uc, uint64_t ram_addr)
{
    using Unprotect = void (*)(uc_struct*, uint64_t);
    static Unprotect real = reinterpret_cast<Unprotect>(dlsym(RTLD_NEXT, "tlb_unprotect_code_x86_64"));
    real(uc, ram_addr);
    // Called in the middle of a store: no flush here. The page's entries
    // keep the mark until they are made again.
    CodePages* p = emu::store_path::Find(uc);
    uint64_t page = ram_addr >> emu::store_path::PageBits;
    if (p && page < emu::store_path::Pages) p->code[page] = false;
}

} // extern "C"

#endif
