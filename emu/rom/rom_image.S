/* The ROM image, assembled for 16-bit real mode, carried in the host
 * program as data; the machine copies it to F000:0000 at power-on. */
    .section .rodata
    .globl  emu_rom_image, emu_rom_image_end
    .balign 16
emu_rom_image:
    .incbin ROM_BIN_PATH
emu_rom_image_end:
    .section .note.GNU-stack, "", @progbits
