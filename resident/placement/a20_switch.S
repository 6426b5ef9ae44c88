/* The A20 gate at pop-up time, kept small for the kernel.
 *
 * A20IsOn: AL = 1 when addresses from 1 MiB on reach the high memory area.
 * The wrap test: the byte at FFFF:0010 is changed for a moment; with the
 * gate off it is the byte at 0000:0000, which then changes too. Interrupts
 * are off meanwhile and the byte goes back, so equal contents cannot fool
 * the test and nothing sees the change. Changes EAX only.
 *
 * SwitchA20: the gate on (AL = 1) or off (AL = 0) the way A20Switch names
 * (a20_gate.h), then up to 8000h wrap tests until it is so: AL = 1 when it
 * came. The 8042 needs its input buffer empty before each byte, also
 * waited for a bounded time. Changes EAX, ECX and EDX.
 *
 * Both are called from C++ (near, 32-bit return) with DS = the kernel's.
 */
#include "platform/asm.h"

#define WAY_XMS 1
#define WAY_PORT92 2
#define WAY_KEYBOARD 3
#define WAY_BIOS 4
#define WAIT_TESTS 0x8000

    .code16
    .text
    .globl A20IsOn, SwitchA20
    CFUNC A20IsOn
    pushfw
    cli
    pushw   %ds
    pushw   %es
    xorw    %ax, %ax
    movw    %ax, %ds            /* 0000: the vector table's first byte */
    decw    %ax
    movw    %ax, %es            /* FFFF:0010, 1 MiB with the gate on */
    movb    %es:0x10, %ah
    movb    0, %al
    notb    %al
    movb    %al, %es:0x10
    notb    %al
    cmpb    0, %al
    movb    %ah, %es:0x10       /* back, whichever byte it was */
    sete    %al
    popw    %es
    popw    %ds
    popfw
    retl
    ENDPROC A20IsOn

    CFUNC SwitchA20
    movb    %al, %dl            /* the state wanted */
    movb    %al, %dh
    shlb    $1, %dh             /* and as bit 1, the gate's in both ports */
    movb    A20Switch, %al
    cmpb    $WAY_PORT92, %al
    je      .Lport92
    cmpb    $WAY_KEYBOARD, %al
    je      .Lkeyboard
    cmpb    $WAY_BIOS, %al
    je      .Lbios
    cmpb    $WAY_XMS, %al
    jne     .Lwait
    pushw   %bx                 /* the driver answers an error in BL */
    movb    $0x06, %ah          /* local disable */
    subb    %dl, %ah            /* 05h: local enable */
    lcallw  *XmsEntry
    popw    %bx
    jmp     .Lwait
.Lport92:
    inb     $0x92, %al
    andb    $0xFC, %al          /* bit 0 would reset the machine */
    orb     %dh, %al
    outb    %al, $0x92
    jmp     .Lwait
.Lkeyboard:
    call    .Lcontroller_ready
    movb    $0xD1, %al          /* write the output port */
    outb    %al, $0x64
    call    .Lcontroller_ready
    movb    $0xDD, %al          /* bit 0 clear would reset the machine */
    orb     %dh, %al
    outb    %al, $0x60
    call    .Lcontroller_ready
    jmp     .Lwait
.Lbios:
    movb    $0x24, %ah          /* 2401h on, 2400h off */
    movb    %dl, %al
    int     $0x15
.Lwait:
    movw    $WAIT_TESTS, %cx
1:  calll   A20IsOn
    cmpb    %dl, %al
    je      2f
    loop    1b
    xorb    %al, %al
    retl
2:  movb    $1, %al
    retl

/* The 8042's input buffer empty (status bit 1), or the wait given up. */
.Lcontroller_ready:
    movw    $WAIT_TESTS, %cx
1:  inb     $0x64, %al
    testb   $0x02, %al
    loopnz  1b
    ret
    ENDPROC SwitchA20
