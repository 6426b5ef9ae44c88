/* The PC's I/O ports that the program touches, by device. Plain #defines
 * only: the assembler includes this file too. */
#ifndef ORBIS_PLATFORM_PORTS_H
#define ORBIS_PLATFORM_PORTS_H

/* The two 8259 interrupt controllers: IRQ 0-7 on the first, 8-15 on the
 * second, cascaded on IRQ 2. */
#define PIC1_COMMAND 0x20
#define PIC2_COMMAND 0xA0
#define PIC_EOI 0x20          /* OCW2: non-specific end of interrupt */
#define PIC_READ_IRR 0x0A     /* OCW3: the command port reads the request register (the BIOS's choice) */
#define PIC_READ_ISR 0x0B     /* OCW3: ... the in-service register */
#define PIC_TIMER_LINE 0x01   /* IRQ 0's bit */

/* The 8254 timer: channel 0 ticks the BIOS clock (IRQ 0), channel 2
 * drives the speaker. */
#define PIT_CHANNEL0 0x40
#define PIT_CHANNEL2 0x42
#define PIT_CONTROL 0x43

/* The keyboard controller's data port, and port B of the 8255/its
 * successors (bit 7 acknowledges a keyboard byte on the PC/XT, bits 0-1
 * gate timer 2 onto the speaker). */
#define KBC_DATA 0x60
#define PORT_B 0x61

#ifdef __ASSEMBLER__
/* The pause between two accesses to a slow device (the keyboard interface,
 * the interrupt controllers): a short jump, which costs a few clocks and
 * empties the prefetch queue, so that the second access does not follow
 * the first on the bus at once. */
.macro IO_DELAY
    jmp     .Lio_delay\@
.Lio_delay\@:
.endm
#endif

#endif
