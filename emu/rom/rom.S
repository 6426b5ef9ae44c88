/* The emulated PC's ROM, segment F000h: the entry points the interrupt
 * vector table points to at power-on. Each BIOS or DOS service traps into
 * the emulator's C++ service (INT FFh, kind, argument), and returns with
 * IRET: the service writes the status flags (CF, ZF) into the caller's
 * saved flags, as a real BIOS that ends with RETF 2 hands them back.
 * Services that wait (a key, the disk, DOS console input) loop here, so
 * hardware interrupts, and the programs that hook them, run meanwhile,
 * as on a PC. */
#include "emu/rom/traps.h"

    .code16
    .text

.macro TRAP kind, arg=0
    int     $0xFF
    .byte   \kind, \arg
.endm

/* A service entry: trap to the machine's service of vector \vec, then IRET. */
.macro SERVICE vec
service_\vec:
    TRAP    TRAP_SERVICE, \vec
    iret
.endm

/* Offset 0: the handler of each vector (a word each), read by the
 * emulator to fill the vector table at power-on. */
    .globl  rom_vectors
rom_vectors:
    .word   fault_00, plain_iret+0x01, plain_iret+0x02, plain_iret+0x03         /* 00-03 */
    .word   plain_iret+0x04, service_0x05, fault_06, plain_iret+0x07            /* 04-07 */
    .word   timer_08, keyboard_09, irq_2, irq_3                                 /* 08-0B */
    .word   irq_4, irq_5, irq_6, irq_7                                          /* 0C-0F */
    .word   service_0x10, service_0x11, service_0x12, disk_13                   /* 10-13 */
    .word   service_0x14, service_0x15, keys_16, service_0x17                   /* 14-17 */
    .word   plain_iret+0x18, plain_iret+0x19, service_0x1A, plain_iret+0x1B     /* 18-1B */
    .word   plain_iret+0x1C, plain_iret+0x1D, plain_iret+0x1E, plain_iret+0x1F  /* 1C-1F */
    .word   service_0x20, dos_21, plain_iret+0x22, ctrl_break_23                /* 20-23 */
    .word   critical_24, abs_read_25, abs_write_26, plain_iret+0x27             /* 24-27 */
    .word   plain_iret+0x28, plain_iret+0x29, plain_iret+0x2A, plain_iret+0x2B  /* 28-2B */
    .word   plain_iret+0x2C, plain_iret+0x2D, plain_iret+0x2E, plain_iret+0x2F  /* 2C-2F */
    .set    vec, 0x30
    .rept   0x100 - 0x30
    .word   plain_iret + vec
    .set    vec, vec + 1
    .endr
    .globl  rom_mouse_33, rom_shell_start, rom_shell_return
    .word   service_0x33, shell_start, shell_return             /* the entries found here by the emulator */
    .word   ems_driver
    .word   service_0x2F, xms_entry                             /* with an XMS driver */
    .word   drive_a_device                                      /* BP:SI of a critical error */
    .word   vdisk_device                                        /* with a RAM disk's VDISK header */

/* Vectors with nothing behind them: an IRET each, so that every vector
 * starts at an address of its own (the CPU knows a service entered by a
 * far call through its vector by that address). */
plain_iret:
    .rept   0x100
    iret
    .endr

SERVICE 0x05
SERVICE 0x10
SERVICE 0x11
SERVICE 0x12
SERVICE 0x14
SERVICE 0x15
SERVICE 0x17
SERVICE 0x1A
SERVICE 0x20
SERVICE 0x33
SERVICE 0x2F

/* The XMS driver's entry, reached by a far call (its address from
   interrupt 2Fh, AX=4310h). An XMS driver starts with a short jump that
   other drivers may hook: so does this one. */
    .globl  xms_entry
xms_entry:
    jmp     1f
    nop
    nop
    nop
1:  TRAP    TRAP_XMS
    lret

/* Interrupts 25h and 26h (absolute disk read and write) return with RETF,
 * leaving the caller's flags on the stack, the result in CF. */
abs_read_25:
    TRAP    TRAP_SERVICE_LIVE, 0x25
    lret
abs_write_26:
    TRAP    TRAP_SERVICE_LIVE, 0x26
    lret

/* Exceptions the program has not taken over. */
fault_00:
    TRAP    TRAP_FAULT, 0x00
    iret
fault_06:
    TRAP    TRAP_FAULT, 0x06
    iret

/* IRQ 2-7: a spurious or unserved interrupt, ended at the controller. */
.irp n, 2, 3, 4, 5, 6, 7
irq_\n:
    TRAP    TRAP_IRQ_EOI, \n
    iret
.endr

/* IRQ 0: the tick count, the user hook 1Ch, then the end of interrupt. */
timer_08:
    TRAP    TRAP_TICK
    int     $0x1C
    pushw   %ax
    movb    $0x20, %al
    outb    %al, $0x20
    popw    %ax
    iret

/* IRQ 1: the scan code from the keyboard controller, translated. */
keyboard_09:
    pushw   %ax
    inb     $0x60, %al
    TRAP    TRAP_KEY_SCAN
    movb    $0x20, %al
    outb    %al, $0x20
    popw    %ax
    iret

/* Interrupt 16h. Functions 00h and 10h wait with interrupts enabled. */
keys_16:
    cmpb    $0x00, %ah
    je      1f
    cmpb    $0x10, %ah
    je      1f
    TRAP    TRAP_SERVICE, 0x16
    iret
1:  sti
    TRAP    TRAP_KEY_WAIT       /* ZF=0: no key yet; the CPU halts until an interrupt */
    jnz     1b
    iret

/* Interrupt 13h: no disks, but a call can be made to take its time. */
disk_13:
    sti
    TRAP    TRAP_DISK_BEGIN
1:  TRAP    TRAP_DISK_WAIT
    jnz     1b
    TRAP    TRAP_SERVICE, 0x13
    iret

/* The EMS driver, a character device "EMMXXXX0" in a segment of its own
 * (the header at offset 0, so the name is at offset 0Ah of interrupt 67h's
 * segment), its entry right after the header. A call may take its time,
 * with interrupts enabled, as the moves and maps of a real manager do. */
    .balign 16
ems_driver:
    .word   0xFFFF, 0xFFFF      /* no next device */
    .word   0xC000              /* character device, IOCTL */
    .word   ems_device_return - ems_driver, ems_device_return - ems_driver
    .ascii  "EMMXXXX0"
    ljmp    $ROM_SEGMENT, $ems_67
ems_device_return:
    lret
ems_67:
    TRAP    TRAP_EMS_BEGIN
    jz      2f
    sti
1:  TRAP    TRAP_EMS_WAIT
    jnz     1b
    cli
2:  TRAP    TRAP_SERVICE, 0x67
    iret

/* DOS default handler: Ctrl-Break ends the program. */
ctrl_break_23:
    movw    $0x4C00, %ax
    int     $0x21

/* The command prompt's critical-error handler, as COMMAND installs it: DOS's
 * question ("Abort, Retry, Fail?") on the screen, answered with a key read
 * through DOS's console input, which waits as any console input does
 * (interrupt 16h, and the idle call 28h meanwhile). AL: the answer. */
critical_24:
    sti
    TRAP    TRAP_CRITICAL_ASK
1:  movb    $0x01, %ah
    int     $0x21
    TRAP    TRAP_CRITICAL_KEY   /* AL: the key, then the answer; ZF=0: no answer, asked again */
    jnz     1b
    iret

/* Drive A:'s device header, which interrupt 24h gets in BP:SI: a block
 * device, one unit. */
    .balign 16
drive_a_device:
    .word   0xFFFF, 0xFFFF
    .word   0x0000
    .word   drive_a_return - drive_a_device, drive_a_return - drive_a_device
    .byte   1
    .fill   7, 1, 0
drive_a_return:
    lret

/* A RAM disk of VDISK's kind: its device header, its name "VDISK" at
 * offset 12h of its segment, and its interrupt 19h entry (it points vector
 * 19h there so that a reboot finds it) at 20h, passing the call on. */
    .balign 16
vdisk_device:
    .word   0xFFFF, 0xFFFF
    .word   0x0800
    .word   vdisk_return - vdisk_device, vdisk_return - vdisk_device
    .byte   1
    .fill   7, 1, 0
    .ascii  "VDISK  V3.3"
vdisk_return:
    lret
    .fill   vdisk_device + 0x20 - ., 1, 0x90
    ljmp    $ROM_SEGMENT, $plain_iret + 0x19

/* Interrupt 21h. The console input functions wait here, reading keys
 * through interrupt 16h and calling the idle interrupt 28h meanwhile, with
 * InDOS set; between two interrupts the CPU halts, as a DOS with power
 * management does. All other functions are one trap. */
dos_21:
    cmpb    $0x0A, %ah
    je      dos_input
    cmpb    $0x01, %ah
    je      dos_input
    cmpb    $0x07, %ah
    je      dos_input
    cmpb    $0x08, %ah
    je      dos_input
    cmpb    $0x3C, %ah
    je      dos_drive
    cmpb    $0x3D, %ah
    je      dos_drive
    TRAP    TRAP_SERVICE, 0x21
    iret

/* A call that reaches a drive (create, open). A drive that does not answer
 * (A: without its diskette) is a critical error: DOS sets its flag,
 * lowers InDOS and asks interrupt 24h with the caller's registers pushed
 * below the handler's frame, as DOS leaves them; the answer retries the
 * drive, fails the call or ends the program. */
dos_drive:
    TRAP    TRAP_DRIVE_ENTER    /* InDOS up */
1:  pushw   %es
    pushw   %ds
    pushw   %bp
    pushw   %di
    pushw   %si
    pushw   %dx
    pushw   %cx
    pushw   %bx
    pushw   %ax
    TRAP    TRAP_DRIVE_READY    /* ZF=1: it answers; else AH AL DI BP:SI for interrupt 24h */
    jz      2f
    int     $0x24
    TRAP    TRAP_CRITICAL_END   /* AL: the answer; ZF=0: retry (abort ends the program here) */
2:  popw    %ax
    popw    %bx
    popw    %cx
    popw    %dx
    popw    %si
    popw    %di
    popw    %bp
    popw    %ds
    popw    %es
    jnz     1b
    TRAP    TRAP_SERVICE, 0x21
    TRAP    TRAP_DRIVE_LEAVE    /* InDOS down */
    iret

dos_input:
    pushw   %ax
    TRAP    TRAP_LINE_BEGIN     /* ZF=1: the answer is already there */
    jz      3f
    sti
1:  movb    $0x01, %ah
    int     $0x16
    jnz     2f
    int     $0x28
    TRAP    TRAP_IDLE           /* still no key: halt until the next interrupt */
    jmp     1b
2:  movb    $0x00, %ah
    int     $0x16
    TRAP    TRAP_LINE_KEY       /* ZF=1: the input is complete */
    jnz     1b
3:  popw    %ax
    TRAP    TRAP_LINE_END       /* AL: the character read, for 01h/07h/08h */
    iret

/* The command prompt, in the shell's own segment (DS = SS): the prompt,
 * a line read with DOS function 0Ah, the command run. */
shell_start:
    TRAP    TRAP_SHELL_PROMPT
    movb    $0x0A, %ah
    movw    $0x0100, %dx        /* the line buffer, behind the shell's PSP */
    int     $0x21
    TRAP    TRAP_SHELL_EXEC     /* a program: runs it, and it ends at shell_return */
    jmp     shell_start
shell_return:
    TRAP    TRAP_SHELL_RETURN
    jmp     shell_start
