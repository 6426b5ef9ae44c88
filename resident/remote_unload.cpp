// Unloading from the DOS prompt. A second start (ORBISTRAND /U) does not
// touch the resident copy's tables itself: it finds that copy's module
// record through the module list and calls the record's request entry
// (unload_request.S). The resident copy then runs UnloadResident on its own
// data and stack, with its DOS context switched in exactly as for the
// menu's D, so the same rules refuse it while a later program holds one of
// its vectors, and the handles it closes are its own.
#include <cstddef>
#include "platform/platform.h"
#include "resident/layout.h"
#include "resident/resident.h"

extern "C" void SwitchInDosContext();
extern "C" void SwitchOutDosContext();

// In the resident copy, called by UnloadRequestEntry, and by the idle hook
// for the end of an unload put off to it, which needs no DOS context: it
// only gives back the XMS block and the idle vector.
extern "C" uint8_t AnswerUnloadRequest()
{
    if (Request.UnloadDeferred == 1) return FinishDeferredUnload() ? UNLOAD_DONE : UNLOAD_BUSY;
    SwitchInDosContext();
    bool unloaded = UnloadResident();
    SwitchOutDosContext();
    return unloaded ? UNLOAD_DONE : UNLOAD_REFUSED;
}

// In the second start, which has hooked nothing of its own: the query goes
// down the interrupt 16h chain to the resident copy.
INIT_CODE RemoteUnload UnloadResidentCopy()
{
    FarPtr record = FindModule(ResidentId);
    if (record.IsNil()) return RemoteUnload::NotResident;
    FarPtr entry = FAR_GET(record, ModuleRecord, Entry);
    uint16_t ax = UNLOAD_REQUEST, bx = 0;
    // Called as an interrupt: an entry that is only an IRET byte (a copy
    // that takes no requests) comes back with AX unchanged. The far pointer
    // is reached through a register: an operand addressed by ESP would be
    // read two bytes off once PUSHF has moved the stack.
    asm volatile("pushfw\n\tlcallw *(%2)" : "+a"(ax), "+b"(bx) : "r"(&entry) : "memory", "cc");
    if (ax != UNLOAD_ANSWER) return RemoteUnload::Refused;
    switch (uint8_t(bx)) {
    case UNLOAD_DONE: return RemoteUnload::Done;
    case UNLOAD_BUSY: return RemoteUnload::Busy;
    default: return RemoteUnload::Refused;
    }
}
