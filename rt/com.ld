/* A tiny-model DOS .COM: one segment, loaded at offset 100h behind the PSP.
 *
 * Memory while the program runs:
 *
 *   100h  .text .rodata .data    the resident image
 *         .bss                   resident, zeroed by the entry code (stack inside)
 *         __resident_end         everything below stays in memory when resident
 *         .init                  start-up-only code and data
 *
 * In the file .init follows .data directly (its load address); the entry
 * code moves it up behind .bss before it zeroes .bss. Going resident keeps
 * the paragraphs up to __resident_end and gives the rest back to DOS.
 */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.text.entry))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  __image_resident_end = .;

  .bss (NOLOAD) : ALIGN(2) {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(16);
    __bss_end = .;
  }
  __resident_end = .;

  /* Two output sections, code and data, so that a disassembly of the code
     sections sees nothing but code. */
  .inittext __bss_end : AT(__image_resident_end) {
    __init_start = .;
    KEEP(*(.init.text .init.text.*))
    /* .initdata must follow without a gap: the entry code moves both as
       one block, so their load and link addresses keep the same distance. */
    . = ALIGN(32);
  }
  .initdata : AT(__image_resident_end + SIZEOF(.inittext)) {
    *(.init.rodata .init.rodata.*)
    *(.init.data .init.data.*)
    __init_end = .;
  }
  __init_load = LOADADDR(.inittext);
  ASSERT(ADDR(.initdata) == ADDR(.inittext) + SIZEOF(.inittext), ".initdata has a gap before it")

  /* The stack of start-up and of the pop-up is part of .bss; whatever is
     left of the 64 KiB segment above .init is not used. */
  ASSERT(__init_end <= 0xFF00, "ORBISTRAND does not fit in one 64 KiB segment")

  /* Nothing runs global constructors: constant data is constexpr. */
  .ctors_check (NOLOAD) : { *(.init_array .init_array.* .ctors .ctors.*) }
  ASSERT(SIZEOF(.ctors_check) == 0, "a global constructor crept in; make the object constexpr")

  /DISCARD/ : {
    *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.gnu.*)
    *(.fini_array .fini_array.* .dtors .dtors.*)
  }
}
