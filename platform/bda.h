/* The BIOS data area at 0040:0000: the fields this program reads or writes,
 * by offset. Plain #defines only: the assembler includes this file too. */
#ifndef ORBIS_PLATFORM_BDA_H
#define ORBIS_PLATFORM_BDA_H

#define BDA_SEGMENT 0x0040

#define BDA_SHIFT_STATE 0x17     /* byte: bits 0-3 Right Shift, Left Shift, Ctrl, Alt */
#define BDA_KEY_HEAD 0x1A        /* word: offset of the next key to read */
#define BDA_KEY_TAIL 0x1C        /* word: offset where the next key goes */
#define BDA_KEY_RING 0x1E        /* the PC's own 16-key ring, 1Eh to 3Dh */
#define BDA_KEY_RING_END 0x3E
#define BDA_VIDEO_MODE 0x49      /* byte */
#define BDA_COLUMNS 0x4A         /* word */
#define BDA_PAGE_START 0x4E      /* word: offset of the active page in video memory */
#define BDA_CURSOR_POS 0x50      /* 8 words, one a page: column low, row high */
#define BDA_CURSOR_END 0x60      /* byte: last scan line of the cursor */
#define BDA_CURSOR_START 0x61    /* byte: first scan line */
#define BDA_ACTIVE_PAGE 0x62     /* byte */
#define BDA_KEY_RING_START 0x80  /* word: the key ring's first offset (AT and later) */
#define BDA_KEY_RING_LIMIT 0x82  /* word: the offset just past its end */
#define BDA_ROWS_MINUS_ONE 0x84  /* byte, EGA and later */
#define BDA_KEYBOARD_FLAGS3 0x96 /* byte: bit 4 set with a 101/102-key keyboard */
#define BDA_ENHANCED_KEYBOARD 0x10
#define BDA_INTRA_APP 0xF0       /* 16 bytes for programs to share; the first double word here */

#endif
