// Finding and joining the chain of resident modules. The query goes through
// interrupt 16h: F0F0h asks the newest registered program for its record
// (answer 0F0Fh, ES:DI); E0E0h asks it to store the address in the BIOS's
// intra-application area at 0040:00F0 instead (answer 1F1Fh).
#include "resident/module_list.h"
#include "platform/bda.h"
#include "platform/platform.h"

ModuleRecord OwnModule;
uint8_t ModuleRegistered;

constexpr ShortString<5> ResidentId = MakeString("ORBSr");

// The entry of a module without a request entry of its own: an IRET.
extern "C" const uint8_t NoEntry = 0xCF;

namespace {
constexpr FarPtr IntraAppArea = BDA_FIELD(IntraApp);

uint16_t Query(uint16_t code, Regs& r)
{
    InitRegs(r);
    r.ax = code;
    r.es = 0;
    r.di = 0;
    intcall(0x16, r, &r);
    return r.ax;
}
} // namespace

INIT_CODE FarPtr ModuleListHead()
{
    FarPtr kept = FarLoad<FarPtr>(IntraAppArea);
    FarStore(IntraAppArea, FarPtr{});
    FarPtr head{};
    Regs r;
    if (Query(QUERY_HEAD, r) == ANSWER_HEAD) {
        if (r.es != 0 || r.di != 0)
            head = FarPtr(r.es, r.di);
        else if (Query(QUERY_STORE, r) == ANSWER_STORE)
            head = FarLoad<FarPtr>(IntraAppArea);
    }
    FarStore(IntraAppArea, kept);
    return head;
}

INIT_CODE static bool IdEquals(FarPtr idString, TextView id)
{
    if (FarLoad<uint8_t>(idString) != id.length) return false;
    for (uint8_t i = 0; i < id.length; ++i)
        if (FarLoad<uint8_t>(idString.Advance(uint16_t(1 + i))) != uint8_t(id.chars[i])) return false;
    return true;
}

INIT_CODE FarPtr FindModule(TextView id)
{
    // A chain of other programs' records: a broken one could loop, so the
    // walk stops after as many records as a segment could hold.
    FarPtr record = ModuleListHead();
    for (unsigned n = 0; !record.IsNil() && n < 65536 / sizeof(ModuleRecord); ++n) {
        if (IdEquals(FAR_GET(record, ModuleRecord, IdString), id)) return record;
        record = FAR_GET(record, ModuleRecord, Next);
    }
    return FarPtr{};
}

INIT_CODE bool IsModuleResident(TextView id) { return !FindModule(id).IsNil(); }

INIT_CODE void RegisterModuleId(const uint8_t* id, FarPtr entry)
{
    if (ModuleRegistered == 1) return;
    FarPtr head = ModuleListHead();
    if (!head.IsNil()) {
        FAR_SET(head, ModuleRecord, Prev, OwnFar(&OwnModule));
        OwnModule.Next = head;
    } else {
        OwnModule.Next = FarPtr{};
    }
    OwnModule.IdString = OwnFar(id);
    OwnModule.Prev = FarPtr{};
    OwnModule.FormatWord = 0x0400;
    OwnModule.Entry = entry.IsNil() ? OwnFar(&NoEntry) : entry;
    ModuleRegistered = 1;
}

INIT_CODE void RelinkModule(FarPtr record)
{
    if (ModuleRegistered == 1 && !OwnModule.Next.IsNil()) FAR_SET(OwnModule.Next, ModuleRecord, Prev, record);
}

void UnregisterModule()
{
    if (ModuleRegistered != 1) return;
    if (!OwnModule.Next.IsNil()) FAR_SET(OwnModule.Next, ModuleRecord, Prev, OwnModule.Prev);
    if (!OwnModule.Prev.IsNil()) FAR_SET(OwnModule.Prev, ModuleRecord, Next, OwnModule.Next);
    ModuleRegistered = 0;
}
