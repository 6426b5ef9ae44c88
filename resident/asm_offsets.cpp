// The numbers of the resident core's assembly, from the structures the
// C++ side declares (platform/asm_constants.h): the pop-up table's slots,
// the request state, the module record, the words and the whole frame
// StartPopup pushes, the typed keys' table.
#include "platform/asm_constants.h"
#include "resident/module_list.h"
#include "resident/popup_table.h"
#include "resident/resident.h"
#include "resident/typed_keys.h"

void AsmOffsets()
{
    ASM_SIZE(SLOT_SIZE, PopupSlot);
    ASM_OFFSET(SLOT_PROCEDURE, PopupSlot, Procedure);
    ASM_OFFSET(SLOT_STACK_TOP, PopupSlot, StackTop);
    ASM_OFFSET(SLOT_USES_DOS, PopupSlot, UsesDos);
    ASM_OFFSET(SLOT_PENDING, PopupSlot, Pending);

    ASM_OFFSET(REQUEST_POPUPS_ENABLED, RequestState, PopupsEnabled);
    ASM_OFFSET(REQUEST_PENDING_SLOT, RequestState, PendingSlot);
    ASM_OFFSET(REQUEST_TICKS, RequestState, RequestTicks);
    ASM_OFFSET(REQUEST_POPUP_MODE, RequestState, PopupMode);
    ASM_OFFSET(REQUEST_DOS_POPUP_ACTIVE, RequestState, DosPopupActive);
    ASM_OFFSET(REQUEST_POPUP_IN_PROGRAM, RequestState, PopupInProgram);
    ASM_OFFSET(REQUEST_UNLOAD_DEFERRED, RequestState, UnloadDeferred);

    ASM_SIZE(MODULE_RECORD_SIZE, ModuleRecord);
    ASM_OFFSET(MODULE_PREV, ModuleRecord, Prev);

    ASM_SIZE(SAVED_SIZE, SavedRegisters);
    ASM_OFFSET(SAVED_AX, SavedRegisters, AX);
    ASM_OFFSET(SAVED_BX, SavedRegisters, BX);
    ASM_OFFSET(SAVED_CX, SavedRegisters, CX);
    ASM_OFFSET(SAVED_DX, SavedRegisters, DX);
    ASM_OFFSET(SAVED_BP, SavedRegisters, BP);
    ASM_OFFSET(SAVED_SI, SavedRegisters, SI);
    ASM_OFFSET(SAVED_DI, SavedRegisters, DI);
    ASM_OFFSET(SAVED_DS, SavedRegisters, DS);
    ASM_OFFSET(SAVED_ES, SavedRegisters, ES);
    ASM_OFFSET(SAVED_FLAGS, SavedRegisters, Flags);

    ASM_SIZE(FRAME_SIZE, PopupFrame);
    ASM_OFFSET(FRAME_EDI, PopupFrame, EDI);
    ASM_OFFSET(FRAME_ESI, PopupFrame, ESI);
    ASM_OFFSET(FRAME_EBP, PopupFrame, EBP);
    ASM_OFFSET(FRAME_ESP, PopupFrame, ESP);
    ASM_OFFSET(FRAME_EBX, PopupFrame, EBX);
    ASM_OFFSET(FRAME_EDX, PopupFrame, EDX);
    ASM_OFFSET(FRAME_ECX, PopupFrame, ECX);
    ASM_OFFSET(FRAME_EAX, PopupFrame, EAX);
    ASM_OFFSET(FRAME_EFLAGS, PopupFrame, EFLAGS);
    ASM_OFFSET(FRAME_GS, PopupFrame, GS);
    ASM_OFFSET(FRAME_FS, PopupFrame, FS);
    ASM_OFFSET(FRAME_IP, PopupFrame, IP);
    ASM_OFFSET(FRAME_FLAGS, PopupFrame, FLAGS);

    ASM_CONSTANT(TYPED_KEYS_CAPACITY, TypedKeysCapacity);
}
