/* RefusalBeep: the short low tone of a pop-up that cannot start because the
 * expanded-memory manager would not map the body: 220 Hz for 60 ms.
 *
 * The console's speaker code (console/speaker.cpp) is the body's and not
 * mapped then; this tone knows its two numbers. Channel 2 of the 8254
 * drives the speaker with bits 0 (gate) and 1 (data) of port 61h set. The
 * time is the console's pause, WaitTimerClocks (console/timer_clocks.cpp),
 * which lies in the kernel: the input clocks that channel 0 runs through,
 * whatever divisor a program has set for it.
 *
 * Called from C++ (near, 32-bit return) on the kernel's stack with
 * DS = ES = SS = CS; changes EAX, ECX and EDX.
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

    movl    $CLOCKS, %eax       /* C++, the argument in EAX */
    calll   WaitTimerClocks

    inb     $PORT_B, %al
    andb    $0xFC, %al
    outb    %al, $PORT_B
    retl
    ENDPROC RefusalBeep
