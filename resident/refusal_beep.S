/* RefusalBeep: the short low tone of a pop-up that cannot start because the
 * expanded-memory manager would not map the body: 220 Hz for 60 ms.
 *
 * The console's speaker code (console/speaker.cpp) is the body's and not
 * mapped then, and a copy of it would cost the kernel some 320 bytes; this
 * one knows its two numbers. Channel 2 of the 8254 drives the speaker with
 * bits 0 (gate) and 1 (data) of port 61h set. The time is counted as the
 * console's pause counts it: on channel 0 as the BIOS left it, divisor
 * 65536 in mode 3 (the count steps down by 2 at each of the 1193182 input
 * clocks a second, wrapping every 27 ms) or mode 2 (by 1, every 55 ms), both
 * far longer than one poll; the read-back status tells which.
 *
 * Called from C++ (near, 32-bit return); changes EAX, ECX and EDX.
 */
#define TIMER_HZ 1193182
#define TONE_HZ 220
#define TONE_MS 60
/* TONE_MS * 1193.182 input clocks */
#define CLOCKS (TONE_MS * (TIMER_HZ / 1000) + TONE_MS * (TIMER_HZ % 1000) / 1000)

#include "platform/asm.h"
#include "platform/ports.h"

    .code16
    .text
    .globl RefusalBeep
    CFUNC RefusalBeep
    movb    $0xB6, %al          /* channel 2, low then high byte, square wave */
    outb    %al, $PIT_CONTROL
    movw    $TIMER_HZ / TONE_HZ, %ax
    outb    %al, $PIT_CHANNEL2
    movb    %ah, %al
    outb    %al, $PIT_CHANNEL2
    inb     $PORT_B, %al
    orb     $0x03, %al
    outb    %al, $PORT_B

    movl    $CLOCKS, %ecx       /* steps still to count: one a clock, */
    pushfw                      /* two in mode 3 or 7 (read-back status of */
    cli                         /* channel 0, the mode in bits 1-3) */
    movb    $0xE2, %al
    outb    %al, $PIT_CONTROL
    inb     $PIT_CHANNEL0, %al
    popfw
    notb    %al
    testb   $0x06, %al
    jnz     2f
    shll    $1, %ecx
2:  call    Channel0Count
    movw    %ax, %dx            /* the count at the last poll */
1:  call    Channel0Count
    subw    %ax, %dx            /* steps since the last poll, modulo 65536 */
    movzwl  %dx, %edx
    subl    %edx, %ecx
    movw    %ax, %dx
    jg      1b

    inb     $PORT_B, %al
    andb    $0xFC, %al
    outb    %al, $PORT_B
    retl
    ENDPROC RefusalBeep

/* AX = channel 0's count, latched (control word 00h) and read low byte
 * first, with interrupts off in between. */
    NEAR16 Channel0Count
    pushfw
    cli
    movb    $0x00, %al
    outb    %al, $PIT_CONTROL
    inb     $PIT_CHANNEL0, %al
    movb    %al, %ah
    inb     $PIT_CHANNEL0, %al
    xchgb   %al, %ah
    popfw
    ret
    ENDPROC Channel0Count
