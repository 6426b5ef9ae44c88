/* Numbers shared by the interrupt handlers (GNU as, .S) and the C++ side of
 * the resident manager. Plain #defines only: the assembler includes this file.
 * The offsets into structures are not here: the build takes them from the
 * structures themselves (asm_offsets.cpp, into the generated
 * resident/asm_offsets.h), so the two sides cannot drift apart.
 */
#ifndef ORBIS_RESIDENT_LAYOUT_H
#define ORBIS_RESIDENT_LAYOUT_H

/* BusyMask: one bit per hooked service while it runs. */
#define BUSY_INT05 0x0001   /* print screen */
#define BUSY_INT08 0x0002   /* timer tick */
#define BUSY_INT09 0x0004   /* keyboard hardware, in the previous handler */
#define BUSY_INT10 0x0008   /* video */
#define BUSY_INT13 0x0010   /* disk */
#define BUSY_INT14 0x0020   /* serial port */
#define BUSY_INT16 0x0040   /* keyboard service, in the previous handler */
#define BUSY_INT17 0x0080   /* printer */
#define BUSY_INT25 0x0100   /* absolute disk read */
#define BUSY_INT26 0x0200   /* absolute disk write */
#define BUSY_INT28 0x0400   /* DOS idle */
#define BUSY_INT33 0x0800   /* mouse driver */
#define BUSY_DOS_SWITCH 0x1000 /* a pop-up's DOS context is switched in or out */
#define BUSY_INT67 0x2000   /* expanded-memory manager */
#define BUSY_KEYBOARD 0x4000 /* keyboard hardware, our own part before the BIOS's */
#define BUSY_XMS 0x8000     /* XMS driver, entered by a far call (placement/xms_entry.S) */

/* PopupMayStart's answers (dispatch.S). */
#define POPUP_MAY_START 0
#define POPUP_HELD 1        /* a service or an interrupt in progress */
#define POPUP_WAITS 2       /* no request, pop-ups off, DOS busy */

/* Interrupt 67h's entry, from the paragraph of EmsEntry. */
#define EMS_ENTRY_JUMP 0x12

/* The kernel's stack (kernel_stack.S), in bytes. */
#define KERNEL_STACK_SIZE 640

/* The pop-up table's slots, 1 to 8 (PopupSlot, popup_table.h). */
#define POPUP_SLOTS 8

/* The hot-key table: scan codes 0 to 86h, one byte each, the shift mask in
   the high nibble and the slot (1 to 8, 0 = none) in the low one. The
   keyboard handler looks at scan codes up to 53h only. */
#define HOTKEY_TABLE_SIZE 0x87
#define HOTKEY_HIGHEST_SCAN 0x53

/* The module-list query through interrupt 16h. */
#define QUERY_HEAD 0xF0F0
#define ANSWER_HEAD 0x0F0F
#define QUERY_STORE 0xE0E0
#define ANSWER_STORE 0x1F1F

/* A second start's request to the resident copy, through the Entry of its
   module record, called as an interrupt: AX = UNLOAD_REQUEST; the answer
   AX = UNLOAD_ANSWER with BL = one of the outcomes. An entry that does not
   know the request (an IRET) leaves AX as it was. */
#define UNLOAD_REQUEST 0xD0D0
#define UNLOAD_ANSWER 0x2F2F
#define UNLOAD_DONE 0      /* unhooked, out of the module list, memory freed */
#define UNLOAD_REFUSED 1   /* a later program holds one of its vectors */
#define UNLOAD_BUSY 2      /* a pop-up is starting or running */
/* AX = STATUS_REQUEST asks where the copy went: the answer AX = UNLOAD_ANSWER
   with BL = the tier (MemoryTier), BH = 1 when the kernel is in upper
   memory, CX = the paragraphs kept below 640 KB and DX = those in upper
   memory (PlacedImage, placement.h, in that order). */
#define STATUS_REQUEST 0xD0D5

#ifdef __ASSEMBLER__
/* The structures' offsets, generated from the C++ declarations. */
#include "resident/asm_offsets.h"

/* The request state's words by their own names: fields of Request
   (RequestState, popup_table.h), so that %cs:PopupsEnabled reads as it
   says. */
#define PopupsEnabled (Request + REQUEST_POPUPS_ENABLED)
#define PendingSlot (Request + REQUEST_PENDING_SLOT)
#define RequestTicks (Request + REQUEST_TICKS)
#define PopupMode (Request + REQUEST_POPUP_MODE)
#define DosPopupActive (Request + REQUEST_DOS_POPUP_ACTIVE)
#define PopupInProgram (Request + REQUEST_POPUP_IN_PROGRAM)
#define UnloadDeferred (Request + REQUEST_UNLOAD_DEFERRED)

/* Slot n of PopupTable, addressed with BX = n * 16 (a shift by 4). */
#define SLOT(field) PopupTable - SLOT_SIZE + field
#if SLOT_SIZE != 16
#error "the handlers index PopupSlot by a shift by 4"
#endif
#endif

#endif
