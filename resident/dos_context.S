/* The DOS context of a pop-up that uses DOS: while it runs, DOS works for
 * the resident program (its PSP, its disk transfer area, its handlers for
 * critical errors and Ctrl-Break, its floating-point vectors) instead of for
 * the interrupted program. Saved in the order Ctrl-Break state, vectors,
 * disk transfer area, PSP; put back in exactly the reverse order.
 *
 * Assembly, as the context switch around it: these are some thirty DOS
 * calls, and the kernel, which holds them, has to stay small. Both are
 * called near with a 32-bit return address, with DS = ES = CS (from
 * popup_switch.S and from C++), and keep every register C++ expects kept.
 */
#include "platform/asm.h"

    .code16
    .text
    .globl SwitchInDosContext, SwitchOutDosContext

    CFUNC SwitchInDosContext
    pushl   %ebx
    pushl   %esi
    pushl   %edi
    movw    $0x3300, %ax        /* the Ctrl-Break state, then off */
    int     $0x21
    movb    %dl, BreakState
    movw    $0x3301, %ax
    xorb    %dl, %dl
    int     $0x21

    movw    $SwitchedVectors, %si
    movw    $InterruptedVectors, %di
1:  movb    (%si), %al          /* the interrupted program's vectors */
    movb    $0x35, %ah
    int     $0x21
    movw    %bx, (%di)
    movw    %es, 2(%di)
    incw    %si
    addw    $4, %di
    cmpw    $SwitchedVectorsEnd, %si
    jb      1b
    pushw   %ds
    popw    %es

    movw    $0x251B, %ax        /* Break and Ctrl-C do nothing */
    movw    $IretHandler, %dx
    int     $0x21
    movw    $0x2523, %ax
    movw    $IretHandler, %dx
    int     $0x21
    movw    $0x2524, %ax        /* a critical error fails the call */
    movw    $CriticalErrorHandler, %dx
    int     $0x21
    movw    $OwnVectorNumbers, %si  /* the program's own, as at start-up */
    movw    $OwnVectors, %bx
2:  movb    (%si), %al
    movb    $0x25, %ah
    call    DosWithFarPointer
    incw    %si
    addw    $4, %bx
    cmpw    $OwnVectorNumbersEnd, %si
    jb      2b

    movb    $0x2F, %ah          /* the disk transfer area */
    int     $0x21
    movw    %bx, InterruptedDta
    movw    %es, InterruptedDta + 2
    pushw   %ds
    popw    %es
    movw    $OwnDta, %bx
    movb    $0x1A, %ah
    call    DosWithFarPointer

    movb    $0xFF, %al          /* the PSP */
    call    MarkCriticalError
    movb    $0x51, %ah
    int     $0x21
    movw    %bx, InterruptedPsp
    movw    OwnPsp, %bx
    movb    $0x50, %ah
    int     $0x21
    movb    $0, %al
    call    MarkCriticalError
    popl    %edi
    popl    %esi
    popl    %ebx
    retl
    ENDPROC SwitchInDosContext

    CFUNC SwitchOutDosContext
    pushl   %ebx
    pushl   %esi
    pushl   %edi
    movb    $0xFF, %al
    call    MarkCriticalError
    movw    InterruptedPsp, %bx
    movb    $0x50, %ah
    int     $0x21
    movb    $0, %al
    call    MarkCriticalError

    movw    $InterruptedDta, %bx
    movb    $0x1A, %ah
    call    DosWithFarPointer

    movw    $SwitchedVectors, %si
    movw    $InterruptedVectors, %bx
1:  movb    (%si), %al
    movb    $0x25, %ah
    call    DosWithFarPointer
    incw    %si
    addw    $4, %bx
    cmpw    $SwitchedVectorsEnd, %si
    jb      1b

    movw    $0x3301, %ax
    movb    BreakState, %dl
    int     $0x21
    popl    %edi
    popl    %esi
    popl    %ebx
    retl
    ENDPROC SwitchOutDosContext

/* DOS function AH (1Ah, or 25h for vector AL) with DS:DX = the far pointer
 * at BX. */
    NEAR16 DosWithFarPointer
    pushw   %ds
    ldsw    (%bx), %dx
    int     $0x21
    popw    %ds
    ret
    ENDPROC DosWithFarPointer

/* DOS 2.x knows its current PSP only while not inside a critical error;
 * marking one (AL = FFh, and 0 after) makes functions 50h and 51h safe to
 * call from here. */
    NEAR16 MarkCriticalError
    cmpb    $0, DosThreeOrLater
    jne     1f
    pushw   %bx
    lesw    CriticalErrorFlag, %bx
    movb    %al, %es:(%bx)
    popw    %bx
    pushw   %ds
    popw    %es
1:  ret
    ENDPROC MarkCriticalError

/* In force while a DOS pop-up runs (SwitchInDosContext sets them): a
 * critical error fails the DOS call (DOS 3 and later) or is ignored
 * (DOS 2.x, which knows no failing); Ctrl-Break and Ctrl-C do nothing. */
    .globl CriticalErrorHandler, IretHandler
    HANDLER CriticalErrorHandler
    movb    $3, %al
    cmpb    $0, %cs:DosThreeOrLater
    jne     1f
    movb    $0, %al
1:
    HANDLER IretHandler         /* (CriticalErrorHandler's end too) */
    iret
    ENDPROC IretHandler
    ENDPROC CriticalErrorHandler

    .section .rodata.dos_context, "a"
/* The vectors switched, in the order they are saved and put back. */
SwitchedVectors:
    .byte   0x02, 0x1B, 0x23, 0x24, 0x34, 0x35, 0x36, 0x37, 0x38
    .byte   0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x75
SwitchedVectorsEnd:
/* Ours, after 1Bh, 23h and 24h: the vectors of OwnVectors (popup_table.h). */
OwnVectorNumbers:
    .byte   0x02, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x75
OwnVectorNumbersEnd:

    .section .bss.dos_context, "aw", @nobits
    .balign 4
InterruptedVectors: .skip 4 * (SwitchedVectorsEnd - SwitchedVectors)
InterruptedDta:     .skip 4
InterruptedPsp:     .skip 2
BreakState:         .skip 1
