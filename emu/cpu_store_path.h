// The CPU's memory stores, kept on libunicorn's fast path (see
// cpu_store_path.cpp). Each Cpu registers its unicorn instance; while it
// runs, a Running object names it to the hooks.
#pragma once

struct uc_struct;

namespace emu::store_path {

// Whether this build keeps stores on the fast path (libunicorn 2.0.1).
bool Enabled();

void Attach(uc_struct* uc);
void Detach(uc_struct* uc);
// The whole translation cache was dropped: no page holds code.
void CodeDropped(uc_struct* uc);

// Pages of physical memory that hold translated code, as libunicorn told
// us (for tests).
bool HoldsCode(uc_struct* uc, unsigned long physical);

// Stores that left the fast path (each asks for libunicorn's page
// collection), counted while the CPU runs: a count, not a time, so the same
// program gives the same figure on a busy machine.
unsigned long long SlowStores(uc_struct* uc);

class Running {
public:
    explicit Running(uc_struct* uc);
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    void* previous_;
};

} // namespace emu::store_path
