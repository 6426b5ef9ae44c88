/* The emulated PC's ROM enters the emulator's C++ services through traps:
 * the instruction INT FFh followed by two bytes, the trap kind and an
 * argument, at an address in the ROM segment. Shared by rom.S and the CPU
 * part. */
#pragma once

#define ROM_SEGMENT 0xF000

#define TRAP_SERVICE 0x01     /* the machine's service of interrupt ARG; IRET follows */
#define TRAP_KEY_WAIT 0x02    /* int 16h 00h/10h: take a key, or halt until an interrupt and retry */
#define TRAP_KEY_SCAN 0x03    /* int 09h: translate the scan code in AL */
#define TRAP_TICK 0x04        /* int 08h: count the tick */
#define TRAP_DISK_BEGIN 0x05  /* int 13h: start of a call; the disk may stay busy */
#define TRAP_DISK_WAIT 0x06   /* int 13h: halt until the disk is done, or go on */
#define TRAP_LINE_BEGIN 0x07  /* DOS 0Ah and character input: enter DOS, note the caller */
#define TRAP_LINE_KEY 0x08    /* DOS input: one key read by int 16h in AX; ZF=1 when done */
#define TRAP_LINE_END 0x09    /* DOS input: leave DOS */
#define TRAP_SHELL_PROMPT 0x0A /* the command prompt: write it */
#define TRAP_SHELL_EXEC 0x0B  /* the command prompt: run the line just read */
#define TRAP_SHELL_RETURN 0x0C /* a program has ended: back at the prompt */
#define TRAP_FAULT 0x0D       /* a processor exception ARG with no handler of the program's */
#define TRAP_IRQ_EOI 0x0E     /* a hardware interrupt nobody serves (IRQ ARG) */
#define TRAP_IDLE 0x10        /* DOS console wait: halt until an interrupt unless a key is there */
#define TRAP_XMS 0x14        /* the XMS driver's entry: function in AH (RETF follows) */
#define TRAP_SERVICE_LIVE 0x0F /* the service of ARG, its flags in the live FLAGS (RETF follows) */
#define TRAP_EMS_BEGIN 0x11   /* int 67h: start of a call; ZF=0: the driver takes its time */
#define TRAP_EMS_WAIT 0x12    /* int 67h: halt until the call's time is up, or go on */
#define TRAP_DRIVE_ENTER 0x15 /* DOS 3Ch/3Dh: enter DOS */
#define TRAP_DRIVE_READY 0x16 /* DOS 3Ch/3Dh: ZF=1 the drive answers; else a critical error begins */
#define TRAP_CRITICAL_END 0x17 /* interrupt 24h's answer in AL; ZF=0: ask the drive again */
#define TRAP_DRIVE_LEAVE 0x18 /* DOS 3Ch/3Dh: leave DOS */
#define TRAP_CRITICAL_ASK 0x19 /* the prompt's interrupt 24h: write DOS's question */
#define TRAP_CRITICAL_KEY 0x1A /* the prompt's interrupt 24h: the key in AL; ZF=1 AL the answer */
