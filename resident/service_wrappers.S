/* The busy wrappers: one per hooked BIOS or DOS service that a pop-up must
 * not interrupt (05h 10h 13h 14h 17h 25h 26h 33h 67h, and the BIOS's part of
 * 09h), and interrupt 67h's entry with the manager's device name.
 *
 * Invariants: a wrapper runs on its caller's stack with the caller's
 * segment registers and changes no register; all of its state is reached
 * through CS (the kernel's segment). While the previous handler runs, the
 * service's bit in BusyMask is set, and TryPopup starts nothing. The bit
 * also sends a nested call (the service calling itself, or an interrupt
 * inside it that comes back to the same vector) straight on to the previous
 * handler, so each wrapper's two words for its caller's return address are
 * never needed twice at once. The previous handler is entered as INT enters
 * it (CALL_PREVIOUS): the caller's flags word on the stack, IF clear, every
 * other flag as the caller left it.
 */
#include "platform/asm.h"
#include "resident/layout.h"
#include "resident/previous_handler.h"

    .code16
    .text

/* ServiceWrapper: one instance per wrapped vector, with its own bit, its own
 * previous handler and its own two words. The previous handler may return
 * with IRET, with RETF 2, or (25h, 26h) with a RETF that leaves the flags
 * word on the stack for the caller: CALL_PREVIOUS builds a fresh frame
 * below whatever it left, so all three reach the caller as the service
 * meant. */
.macro SERVICE_WRAPPER name, bit, prev
    HANDLER \name
    pushfw
    cli
    testw   $\bit, %cs:BusyMask
    jnz     1f
    orw     $\bit, %cs:BusyMask
    popfw                       /* the flags the INT left: IF clear */
    CALL_PREVIOUS \prev, \name\()Ret
    andw    $~\bit, %cs:BusyMask
    iret
1:  popfw                       /* entered again from inside the service */
    ljmp    *%cs:\prev
    ENDPROC \name
.endm

    .globl ServiceWrapper05, ServiceWrapper10, ServiceWrapper13, ServiceWrapper14
    .globl ServiceWrapper17, ServiceWrapper25, ServiceWrapper26, ServiceWrapper33, ServiceWrapper67
    .globl KeyboardPass
    SERVICE_WRAPPER ServiceWrapper05, BUSY_INT05, PrevInt05
    SERVICE_WRAPPER ServiceWrapper10, BUSY_INT10, PrevInt10
    SERVICE_WRAPPER ServiceWrapper13, BUSY_INT13, PrevInt13
    SERVICE_WRAPPER ServiceWrapper14, BUSY_INT14, PrevInt14
    SERVICE_WRAPPER ServiceWrapper17, BUSY_INT17, PrevInt17
    SERVICE_WRAPPER ServiceWrapper25, BUSY_INT25, PrevInt25
    SERVICE_WRAPPER ServiceWrapper26, BUSY_INT26, PrevInt26
    SERVICE_WRAPPER ServiceWrapper33, BUSY_INT33, PrevInt33
    SERVICE_WRAPPER ServiceWrapper67, BUSY_INT67, PrevInt67
    /* The keyboard interrupt passes every key but the hot key on this way
       (hooks.S). */
    SERVICE_WRAPPER KeyboardPass, BUSY_INT09, PrevInt09

/* Interrupt 67h's entry. Programs find the expanded-memory manager by the
 * device name "EMMXXXX0" at offset 0Ah of vector 67h's segment, so a hook
 * of 67h must keep a copy of the name there: the vector points into this
 * paragraph, as (its paragraph):0012h, and the far jump there (its segment
 * set when the vector is hooked) goes on to the wrapper in our segment. */
    .data
    .balign 16
    .globl EmsEntry, EmsEntrySegment
EmsEntry:
    .skip   10, 0
    .ascii  "EMMXXXX0"
    .if . - EmsEntry != EMS_ENTRY_JUMP
    .error "EMS_ENTRY_JUMP (layout.h) is not where the far jump is"
    .endif
    .byte   0xEA                /* jmp far */
    .word   ServiceWrapper67
EmsEntrySegment:
    .word   0
