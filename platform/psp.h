/* The program segment prefix that DOS puts at offset 0 of a .COM's segment:
 * the fields this program reads, by offset. Plain #defines only: the
 * assembler includes this file too. */
#ifndef ORBIS_PLATFORM_PSP_H
#define ORBIS_PLATFORM_PSP_H

#define PSP_MEMORY_TOP 0x02     /* word: the first segment past the program's memory block */
#define PSP_ENVIRONMENT 0x2C    /* word: segment of the program's environment block */
#define PSP_COMMAND_TAIL 0x80   /* byte: how many characters follow the program's name; then they, and a CR */
#define PSP_HANDLE_TABLE 0x34   /* far pointer (DOS 3 and later): the process's handle table */
#define PSP_HANDLES 0x18        /* 20 bytes: the handle table kept in the PSP itself (DOS 2) */
#define PSP_HANDLE_FREE 0xFF    /* a handle table entry not in use */

#endif
