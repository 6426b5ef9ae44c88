/* A DOS .COM at offset 100h behind its PSP, in two code segments.
 *
 * The near segment (CS = DS = ES = SS, the PSP at offset 0) while the
 * program starts:
 *
 *   100h  .kernel                 the kernel: what interrupt handlers reach
 *                                 (the build's kernel.objs/, scripts/kernel), its data and
 *                                 its stack, up to the paragraph
 *                                 __kernel_end
 *         .text .rodata .data     the body: the rest of the near code and
 *         .bss                    data, .bss zeroed by the entry code (the
 *                                 pop-up's stack inside)
 *         .inittext .initdata     start-up-only code and data
 *
 * and behind it, from the paragraph __farcode_base on, the far code
 * segment: .farcode (the arithmetic and the expression engine; they use the
 * near segment's data), linked at offset __farcode_offset of its own
 * segment, just above the size of the body's near part: so that where the
 * body lies in the high memory area, right above 1 MiB, segment FFFFh still
 * reaches the far code that follows it there. Going
 * resident, the far code moves down over the start-up part, to the paragraph
 * __farcode_keep_paragraph right behind .bss (rt/stay_resident.S), and the
 * memory kept ends with it.
 *
 * The body and the far code may also go to expanded memory
 * (resident/expanded_memory.cpp): the body keeps its offsets there under a
 * segment of its own, whose offset __kernel_end is the first byte of the
 * page frame; only the kernel stays below 1 MB. The kernel's variables are
 * in the file (as zeros where they start zeroed), so that nothing of the
 * body has to move at start-up.
 *
 * In the file the sections follow each other without .bss; the entry code
 * moves .farcode and the start-up part up to their places, then zeroes .bss.
 */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  . = 0x100;
  __kernel_start = .;
  .kernel : {
    KEEP(*(.text.entry))
    */kernel.objs/*(EXCLUDE_FILE(*xms_* *extended_memory*) .text EXCLUDE_FILE(*xms_* *extended_memory*) .text.*)
    */kernel.objs/*(EXCLUDE_FILE(*xms_* *extended_memory*) .rodata EXCLUDE_FILE(*xms_* *extended_memory*) .rodata.*)
    */kernel.objs/*(EXCLUDE_FILE(*xms_* *extended_memory*) .data EXCLUDE_FILE(*xms_* *extended_memory*) .data.*)
    */kernel.objs/*(EXCLUDE_FILE(*xms_* *extended_memory*) .bss EXCLUDE_FILE(*xms_* *extended_memory*) .bss.*)
    . = ALIGN(16);
    __kernel_end = .;
  }
  __kernel_paragraphs = __kernel_end / 16;
  /* The kernel's part for the body kept in extended memory (its pop-up
     brings the body into a stretch of conventional memory): kept behind the
     kernel in that placement only; in any other it is the body's first
     paragraphs, never run. */
  .kernel.xms : {
    */kernel.objs/*xms_*(.text .text.* .rodata .rodata.* .data .data.* .bss .bss.*)
    */kernel.objs/*extended_memory*(.text .text.* .rodata .rodata.* .data .data.* .bss .bss.*)
    . = ALIGN(16);
    __xms_kernel_end = .;
  }
  __xms_kernel_paragraphs = __xms_kernel_end / 16;
  .text : {
    *(EXCLUDE_FILE(*farcode.o */kernel.objs/*) .text EXCLUDE_FILE(*farcode.o */kernel.objs/*) .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : ALIGN(2) { *(.data .data.*) }
  __image_resident_end = .;

  .bss (NOLOAD) : ALIGN(2) {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(16);
    __bss_end = .;
  }

  /* Two output sections, code and data, so that a disassembly of the code
     sections sees nothing but code. */
  .inittext __bss_end : AT(__image_resident_end) {
    __init_start = .;
    KEEP(*(.init.text .init.text.*))
  }
  .initdata : AT(__image_resident_end + (ADDR(.initdata) - ADDR(.inittext))) {
    *(.init.rodata .init.rodata.*)
    *(.init.data .init.data.*)
    __init_end = .;
  }
  __init_load = LOADADDR(.inittext);
  ASSERT(__init_end <= 0xFF00, "the near part does not fit in one 64 KiB segment")

  /* Where the far code lies, in bytes from the PSP: in the file and when
     the program runs. */
  __farcode_load = ALIGN(LOADADDR(.initdata) + SIZEOF(.initdata), 16);
  __farcode_base = ALIGN(__init_end, 16);
  __farcode_offset = ALIGN(__bss_end - __kernel_end + 16, 16);
  __farcode_offset_paragraphs = __farcode_offset / 16;
  .farcode __farcode_offset : AT(__farcode_load) {
    *farcode.o(.text .text.*)
    __farcode_end = .;
  }
  __farcode_size = SIZEOF(.farcode);
  __farcode_base_paragraph = __farcode_base / 16;
  __farcode_load_paragraph = __farcode_load / 16;
  /* The file's size: scripts/exe-header checks it (a plain .COM holds at
     most 65,280 bytes; the resident program has an executable's header). */
  ASSERT(__farcode_offset + __farcode_size <= 0x10000, "the far code does not fit above the body's near part")

  /* What stays in memory when the program is resident, in paragraphs from
     the PSP; and what the program needs to run at all. */
  __farcode_keep_paragraph = __bss_end / 16;
  __resident_paragraphs = (__bss_end + __farcode_size + 15) / 16;
  /* The body kept in extended memory (resident/placement/xms_stretch.S),
     from the end of the kernel's part for it: its paragraphs, the near part
     and the far code, and where the part a pop-up changes begins (.data and
     .bss; the code and constants stay). */
  __body_paragraphs = (__bss_end - __xms_kernel_end + __farcode_size + 15) / 16;
  __body_bytes = __body_paragraphs * 16;
  __near_body_paragraphs = (__bss_end - __xms_kernel_end) / 16;
  /* The far calls' segment for far code right behind the near body in a
     stretch, from the stretch's paragraph (16-bit arithmetic). */
  __stretch_farcode_delta = (__near_body_paragraphs - __farcode_offset_paragraphs) & 0xFFFF;
  __body_data = ABSOLUTE(ADDR(.data));
  __body_data_offset = __body_data - __xms_kernel_end;
  __body_data_bytes = __bss_end - __body_data;
  __image_paragraphs = __farcode_size > 0
      ? (__farcode_base + __farcode_size + 15) / 16
      : (__init_end + 15) / 16;
  /* Behind the image, the stack start-up runs on while it moves the image
     into place (rt/crt0.S). */
  __startup_stack_bytes = 512;
  __memory_paragraphs = __image_paragraphs + __startup_stack_bytes / 16;
  /* Kept for the programs of one segment (the tests' fixtures). */
  __resident_end = __bss_end;

  /* Nothing runs global constructors: constant data is constexpr. */
  .ctors_check (NOLOAD) : { *(.init_array .init_array.* .ctors .ctors.*) }
  ASSERT(SIZEOF(.ctors_check) == 0, "a global constructor crept in; make the object constexpr")

  /DISCARD/ : {
    *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.gnu.*)
    *(.fini_array .fini_array.* .dtors .dtors.*)
  }
}
