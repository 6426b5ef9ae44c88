/* The XMS driver's entry, hooked with a busy bit.
 *
 * Programs reach the XMS driver by a far call to the entry that interrupt
 * 2Fh (4310h) gives them; no interrupt vector leads there, so no service
 * wrapper sees a program inside the driver. The driver is not re-entrant,
 * and a long move runs with interrupts on: a pop-up that moves the body
 * while the interrupted program is inside would corrupt the driver's work.
 * Every driver's entry begins with a short jump over three NOPs, five bytes
 * left for another program's far jump: ours leads here (the patch is made
 * at start-up, extended_memory.cpp), and while the driver's own code runs,
 * BUSY_XMS is set in BusyMask and no pop-up starts.
 *
 * Invariants: XmsHook runs on its caller's stack with the caller's segment
 * registers and changes no register and no flag the driver does not
 * change; its state is reached through CS (the kernel's segment). A call
 * that comes while the bit is set (from a handler that interrupted the
 * driver) goes straight on, so the bit is cleared only by the call that
 * set it.
 */
#include "platform/asm.h"
#include "resident/layout.h"

    .code16
    .text
    .globl XmsHook
    FARPROC XmsHook
    pushfw
    cli
    testw   $BUSY_XMS, %cs:BusyMask
    jnz     1f
    orw     $BUSY_XMS, %cs:BusyMask
    popfw
    lcallw  *%cs:XmsDriverCode      /* the driver's code, which ends in RETF */
    pushfw
    andw    $~BUSY_XMS, %cs:BusyMask
    popfw
    lretw
1:  popfw
    ljmpw   *%cs:XmsDriverCode
    ENDPROC XmsHook

/* bool XmsEntryStillOurs(): at unload, the driver's entry holds our far
 * jump still, or was never patched; false when another program has put
 * its own jump there since (it goes on to ours), which must not be cut
 * out. */
    .globl XmsEntryStillOurs, UnhookXmsEntry
    CFUNC XmsEntryStillOurs
    pushl   %ebx
    movb    $1, %al
    cmpb    $0, XmsEntryHooked
    je      1f
    lesw    XmsEntry, %bx
    cmpw    $XmsHook, %es:1(%bx)
    jne     2f
    movw    %cs, %dx
    cmpw    %dx, %es:3(%bx)
    je      1f
2:  movb    $0, %al
1:  pushw   %ds
    popw    %es
    popl    %ebx
    retl
    ENDPROC XmsEntryStillOurs

/* void UnhookXmsEntry(): the driver's own five bytes back, with interrupts
 * off (a call may come at any moment). */
    CFUNC UnhookXmsEntry
    cmpb    $0, XmsEntryHooked
    je      1f
    pushl   %esi
    pushl   %edi
    lesw    XmsEntry, %di
    movw    $XmsDriverEntry, %si
    movw    $5, %cx
    pushfw
    cli
    rep movsb
    popfw
    pushw   %ds
    popw    %es
    movb    $0, XmsEntryHooked
    popl    %edi
    popl    %esi
1:  retl
    ENDPROC UnhookXmsEntry

    .data
    .balign 2
    .globl XmsDriverCode, XmsDriverEntry, XmsEntryHooked
/* Where the driver's code goes on after the five bytes of its entry. */
XmsDriverCode:  .long 0
XmsDriverEntry: .skip 5         /* the entry's own first bytes */
XmsEntryHooked: .byte 0         /* 1 while our far jump is there */
