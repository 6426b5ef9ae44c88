/* The video BIOS's fonts of code page 437 (8 x 16, 8 x 14 and 8 x 8, a
 * byte a row, 256 characters in code order), carried in the host program
 * as data; the machine copies them to C000h, where a VGA's ROM keeps its
 * fonts, and loads them into plane 2 as a mode set or function 11h asks. */
    .section .rodata
    .globl  emu_font_8, emu_font_14, emu_font_16
emu_font_8:
    .incbin FONT_8_PATH
emu_font_14:
    .incbin FONT_14_PATH
emu_font_16:
    .incbin FONT_16_PATH
    .section .note.GNU-stack, "", @progbits
