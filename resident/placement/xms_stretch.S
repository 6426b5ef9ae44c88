/* The body kept in an XMS block, brought into a borrowed stretch of
 * conventional memory for a pop-up (extended_memory.cpp places it there at
 * start-up and gives it back at unload).
 *
 * The body is everything of the resident image but the kernel (rt/com.ld):
 * the near code and data from the kernel's end through .bss, then the far
 * code. Its block holds the near part from offset 0 and the far code right
 * behind it. For a pop-up MapXmsBodyIn picks a stretch of conventional
 * memory of the body's size, saves what lies there into the second block
 * and copies the body in; the body then runs under the segment `stretch -
 * kernel paragraphs`, so that its first byte (offset __xms_kernel_end) is the
 * stretch's first, with its far code behind it. What names the body's
 * segment (the far calls' segments, the far pointers the body keeps into
 * itself, the pop-ups' procedures and stacks) is set for that place each
 * time. When the pop-up ends, RestoreXmsStretch moves the part of the body
 * that changes (.data and .bss) back to the block and the saved stretch
 * back where it was.
 *
 * The stretch. DOS keeps its memory as a chain of blocks, each behind a
 * header paragraph: its kind ('M', or 'Z' for the last), its owner's PSP
 * (0: free; DOS's own blocks have owners of their own) and its size. Only
 * memory that nobody running now owns qualifies: a free block, or else the
 * top of the interrupted program's own block (the block of the current
 * PSP, above the PSP itself); never another program's block, DOS's or
 * ours. Within such a block the stretch lies as high as it can below every
 * paragraph that one of the 256 interrupt vectors points into (a program
 * may keep a handler at the top of its block, or in memory it never took
 * from DOS, and it must go on running during the pop-up) and below the
 * pop-up's frame on the interrupted program's stack, which the pop-up
 * reads and writes. The kernel's own handlers, data and stack lie in the
 * kernel's block, which is never taken.
 *
 * Every move is XMS function 0Bh through the driver's entry. No XMS call
 * while the interrupted program may be inside the driver: BUSY_XMS
 * (xms_entry.S) says so, and a pop-up from DOS's idle call, which the busy
 * bits do not hold back, is refused here.
 *
 * Invariants: called from C++ on the kernel's stack with DS = ES = SS = CS
 * (CFUNC); EBX, ESI, EDI, EBP kept; the helpers (NEAR16) say what they
 * change.
 */
#include "platform/asm.h"
#include "resident/layout.h"

    .code16
    .text
    .globl MapXmsBodyIn, RestoreXmsStretch

/* bool MapXmsBodyIn(FarPtr registers): EAX = the far reference to the
 * interrupted program's SavedRegisters, the start of the pop-up's frame.
 * AL = 1 with the body in the stretch (or in already: a pop-up of another
 * slot inside the one that brought it in), 0 with nothing changed. */
    CFUNC MapXmsBodyIn
    pushl   %ebx
    pushl   %esi
    pushl   %edi
    pushl   %ebp
    cmpw    $0, XmsStretch
    je      1f
    incb    XmsNested
    jmp     .Lmapped
1:  testw   $BUSY_XMS, BusyMask
    jnz     .Lrefused
    movl    %eax, %edx          /* the frame's first paragraph */
    shrl    $16, %edx
    shrw    $4, %ax
    addw    %dx, %ax
    movw    %ax, %bp
    movb    $0x51, %ah          /* the interrupted program's PSP (from DOS 3 */
    int     $0x21               /* on safe inside DOS too) */
    call    ChooseStretch
    testw   %ax, %ax
    jz      .Lrefused
    movw    %ax, XmsStretch
    /* Nothing of the program's is overwritten before its copy is safe; a
       body that does not arrive whole gives the stretch back at once. */
    call    StretchOut
    jne     2f
    call    BodyIn
    je      3f
    call    StretchBack
2:  movw    $0, XmsStretch
.Lrefused:
    xorl    %eax, %eax
    jmp     .Lmap_done
3:  call    PointBodyAt
.Lmapped:
    movl    $1, %eax
.Lmap_done:
    popl    %ebp
    popl    %edi
    popl    %esi
    popl    %ebx
    retl
    ENDPROC MapXmsBodyIn

/* void RestoreXmsStretch(): the end of the pop-up that brought the body
 * in. A refused move of the data leaves the block's older data, under the
 * segment it names (XmsBodyAt). After an unload the blocks go back. */
    CFUNC RestoreXmsStretch
    pushl   %ebx
    pushl   %esi
    pushl   %edi
    cmpw    $0, XmsStretch
    je      .Lrestored
    cmpb    $0, XmsNested
    je      1f
    decb    XmsNested
    jmp     .Lrestored
1:  movzwl  XmsStretch, %edx
    subw    $__xms_kernel_paragraphs, %dx
    pushw   %dx                 /* the body's segment */
    shll    $16, %edx
    movw    $__body_data, %dx   /* from body:__body_data */
    xorw    %bx, %bx
    movw    XmsBodyHandle, %ax
    movl    $__body_data_offset, %edi
    movw    $__body_data_bytes, %cx
    call    XmsCopy
    popw    %dx
    jne     2f
    movw    %dx, XmsBodyAt
2:  call    StretchBack
    movw    $0, XmsStretch
    cmpb    $0, XmsReleasePending
    je      .Lrestored
    movb    $0, XmsReleasePending
    calll   FreeXmsBlocks
.Lrestored:
    popl    %edi
    popl    %esi
    popl    %ebx
    retl
    ENDPROC RestoreXmsStretch

/* The three moves of the whole body's size: the stretch out to its block,
 * back from it, the body in from its own. ZF set when the driver did it;
 * change EAX, EBX, ECX, EDX, ESI, EDI. */
    NEAR16 StretchOut
    movw    $__body_bytes, %cx
    xorw    %bx, %bx            /* from the stretch */
    movzwl  XmsStretch, %edx
    shll    $16, %edx
    movw    XmsStretchHandle, %ax
    xorl    %edi, %edi          /* to the start of its block */
    jmp     XmsCopy
    ENDPROC StretchOut

    NEAR16 BodyIn
    movw    XmsBodyHandle, %bx
    jmp     1f
    ENDPROC BodyIn
    NEAR16 StretchBack
    movw    XmsStretchHandle, %bx
1:  movw    $__body_bytes, %cx
    xorl    %edx, %edx          /* from the start of the block */
    xorw    %ax, %ax            /* to the stretch */
    movzwl  XmsStretch, %edi
    shll    $16, %edi
    /* fall through */
    ENDPROC StretchBack

/* XmsCopy: CX bytes (even) from handle BX at EDX to handle AX at EDI
 * (handle 0: a far pointer into conventional memory). ZF set when the
 * driver did it. Changes EAX, EBX (its error code) and ESI. */
    NEAR16 XmsCopy
    movw    %cx, XmsMoveRecord
    movw    %bx, XmsMoveRecord + 4
    movl    %edx, XmsMoveRecord + 6
    movw    %ax, XmsMoveRecord + 10
    movl    %edi, XmsMoveRecord + 12
    movb    $0x0B, %ah
    movw    $XmsMoveRecord, %si
    lcallw  *XmsEntry
    cmpw    $1, %ax
    ret
    ENDPROC XmsCopy

/* PointBodyAt: the body's copy in the stretch learns its segment; the
 * pop-ups run it there. Changes EAX, EBX, ECX, EDX, ESI, EDI. */
    NEAR16 PointBodyAt
    movw    XmsStretch, %bx
    leaw    __stretch_farcode_delta(%bx), %dx  /* the far code's segment: its first byte
                                               behind the near body */
    subw    $__xms_kernel_paragraphs, %bx          /* the body's */
    movw    %bx, %es
    movw    XmsNearCodeAt, %di
    movw    %bx, %es:(%di)
    movw    XmsFarCodeAt, %di
    movw    %dx, %es:(%di)
    movw    XmsBodyAt, %dx      /* its far pointers into itself */
    movw    $XmsKept, %si
    movw    XmsKeptCount, %cx
    jcxz    2f
1:  lodsw
    movw    %ax, %di
    cmpw    %dx, %es:2(%di)
    jne     3f
    movw    %bx, %es:2(%di)
3:  loop    1b
2:  pushw   %ds
    popw    %es
    movw    $PopupTable, %di
    movw    $POPUP_SLOTS, %cx
4:  cmpl    $0, SLOT_PROCEDURE(%di)
    je      5f
    movw    %bx, SLOT_PROCEDURE + 2(%di)
    movw    %bx, SLOT_STACK_TOP + 2(%di)
5:  addw    $SLOT_SIZE, %di
    loop    4b
    ret
    ENDPROC PointBodyAt

/* ChooseStretch: BX = the current PSP, BP = the frame's first paragraph.
 * AX = the stretch's first paragraph, 0 when none qualifies: the first
 * free block that holds one, else the top of the program's block. Changes
 * CX, DX, SI, DI, ES. */
    NEAR16 ChooseStretch
    xorw    %di, %di            /* the program's block's stretch, once seen */
    movw    FirstMemoryBlock, %si
1:  movw    %si, %es            /* SI: the block's header */
    movb    %es:0, %al
    cmpb    $'M', %al
    je      2f
    cmpb    $'Z', %al
    jne     .Lchain_end         /* a chain we cannot follow */
2:  movw    %es:3, %dx
    incw    %si                 /* SI: the block's first paragraph */
    addw    %si, %dx            /* DX: its end */
    jc      .Lchain_end
    movw    %es:1, %cx
    jcxz    .Lfree
    cmpw    %bx, %cx            /* the current PSP's own block */
    jne     .Lnext
    cmpw    %bx, %si
    jne     .Lnext
    testw   %di, %di
    jnz     .Lnext
    pushw   %si
    addw    $0x10, %si          /* above the PSP */
    call    StretchBelow
    popw    %si
    movw    %ax, %di
    jmp     .Lnext
.Lfree:
    call    StretchBelow
    testw   %ax, %ax
    jnz     .Lchosen
.Lnext:
    leaw    -1(%si), %ax
    movw    %ax, %es
    cmpb    $'Z', %es:0
    je      .Lchain_end
    movw    %dx, %si            /* the next header */
    jmp     1b
.Lchain_end:
    movw    %di, %ax
.Lchosen:
    ret
    ENDPROC ChooseStretch

/* StretchBelow: SI = the lowest paragraph allowed, DX = the end, BP = the
 * frame's first paragraph. AX = the highest stretch of the body's size
 * there below everything in use, or 0. Changes CX, ES. */
    NEAR16 StretchBelow
    pushw   %dx
    pushw   %di
    pushw   %bx
    pushw   %si
    xorw    %ax, %ax
    movw    %ax, %es            /* the vector table */
1:  movw    %dx, %cx
    subw    (%esp), %cx         /* the room from the lowest allowed */
    jb      .Lnone
    cmpw    $__body_paragraphs, %cx
    jb      .Lnone
    movw    %dx, %bx
    subw    $__body_paragraphs, %bx   /* BX: the stretch's start */
    cmpw    $__xms_kernel_paragraphs, %bx /* (a body segment below 0) */
    jb      .Lnone
    movw    %dx, %di            /* DI: the lowest paragraph in use */
    leaw    FRAME_SIZE / 16 + 1(%bp), %ax
    cmpw    %bx, %ax            /* the frame's last paragraph below it */
    jb      2f
    cmpw    %di, %bp
    jae     2f
    movw    %bp, %di
2:  xorw    %si, %si
3:  movw    %es:(%si), %ax      /* each vector's paragraph */
    shrw    $4, %ax
    addw    %es:2(%si), %ax
    jc      4f                  /* past 1 MiB */
    cmpw    %bx, %ax
    jb      4f
    cmpw    %di, %ax
    jae     4f
    movw    %ax, %di
4:  addw    $4, %si
    cmpw    $256 * 4, %si
    jb      3b
    cmpw    %dx, %di
    je      .Lfits
    movw    %di, %dx            /* below what is in use */
    jmp     1b
.Lfits:
    movw    %bx, %ax
    jmp     5f
.Lnone:
    xorw    %ax, %ax
5:  popw    %si
    popw    %bx
    popw    %di
    popw    %dx
    ret
    ENDPROC StretchBelow

    .data
    .balign 4
    .globl XmsStretchHandle, XmsStretch, XmsBodyAt, XmsNearCodeAt, XmsFarCodeAt
    .globl XmsKeptCount, XmsKept, FirstMemoryBlock, XmsReleasePending
/* Function 0Bh's record: length (even), source handle and offset, target
 * handle and offset; handle 0 names conventional memory, its offset then a
 * far pointer, offset word first. */
XmsMoveRecord:      .long 0
                    .word 0
                    .long 0
                    .word 0
                    .long 0
XmsStretchHandle:   .word 0     /* where the stretch is saved */
XmsStretch:         .word 0     /* the stretch the body is in; 0 outside a pop-up */
XmsBodyAt:          .word 0     /* the body's segment as its block's copy names it */
XmsNearCodeAt:      .word 0     /* the body's offsets of the far calls' segments */
XmsFarCodeAt:       .word 0
XmsKeptCount:       .word 0     /* the body's far pointers into itself: */
XmsKept:            .skip 2 * 4 /* the offsets of at most MaxKeptPointers */
FirstMemoryBlock:   .word 0     /* DOS's first block header */
XmsNested:          .byte 0     /* pop-ups inside the one that brought the body in */
XmsReleasePending:  .byte 0     /* an unload inside the pop-up: the blocks go back after it */
