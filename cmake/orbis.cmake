# Build helpers shared by every module folder.
#
# orbis_module(name [FAR_CODE] SOURCES ... [HOST_SOURCES ...] [DOS_SOURCES ...]
#              [KERNEL ...] [KERNEL_COPY ...] [DEPS ...])
#   A module's portable SOURCES go into both builds. HOST_SOURCES only into the
#   host library orbis_<name>; DOS_SOURCES (C++ or GNU as .S) only into the .COM.
#   FAR_CODE: in the .COM the module's code runs in the far code segment
#   (see rt/com.ld and scripts/far-code); it may call only far code itself.
#   KERNEL: those of its sources that belong to the .COM's kernel, the part
#   that stays below 1 MB while the rest may go to expanded memory (rt/com.ld,
#   scripts/kernel). KERNEL_COPY: sources of which the kernel links a
#   private copy of its own, for the few of their functions it needs too.
#
# orbis_unit_test(name SOURCES ... DEPS ...)
#   A GoogleTest executable registered with ctest.
#
# orbis_dos_program(name SOURCES ... [MODULES ...])
#   A small separate .COM (a test fixture or a test program) built with the
#   same 16-bit flags, the same run-time (module rt) and platform (module
#   platform), and the DOS sources of the MODULES named; it lands in the build
#   folder as NAME.COM. Everything is near code there: nothing is split off.

set(ORBIS_HOST_FLAGS -fexec-charset=CP866 -Wall -Wextra)
if(ORBIS_SANITIZE)
  list(APPEND ORBIS_HOST_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer
       -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Real mode on a 386: no cmov (not on a 386), no x87 (the program brings its
# own arithmetic), no libc, no libgcc, no exceptions or unwinding tables.
# Data aligned only as the ABI needs: GCC's default pads arrays to 32 bytes
# for vector loads a 386 does not have, and every padding byte stays resident.
# The first three arguments in EAX, EDX and ECX: fewer pushes at every call
# (the seam with assembly keeps its stack arguments, platform/stack_args.h).
# A function takes its own stack arguments off with RET n (-mrtd), not each
# of its callers (the seam with assembly and GCC's run-time calls excepted).
# No frame pointer (without the flag this build keeps one): one register more,
# and no EBP set-up in every function.
# Structures of up to 8 bytes (Real64, TextView) come back in EDX:EAX, not
# through a hidden pointer to a copy in memory.
# Four of -Oz's optimisations give larger code here, each 32-bit register
# kept alive or each strength-reduced address costing operand-size prefixes
# (measured on the whole image: 256 bytes together): the expensive ones,
# the dominator and strength-reduction passes, the canonical loop counters.
set(ORBIS_DOS_FLAGS
  -m16 -march=i386 -mno-80387 -Oz -ffreestanding -fno-exceptions -fno-rtti
  -fno-pic -fno-pie -fno-asynchronous-unwind-tables -fno-unwind-tables
  -fno-stack-protector -fno-threadsafe-statics -fno-common -fno-jump-tables
  -fexec-charset=CP866 -nostdlib -mpreferred-stack-boundary=2 -mincoming-stack-boundary=4
  -mregparm=3 -mrtd -fomit-frame-pointer -freg-struct-return -malign-data=abi
  -ffunction-sections -fdata-sections -fno-ident -fno-tree-loop-distribute-patterns
  -fno-expensive-optimizations -fno-tree-dominator-opts -fno-tree-slsr -fno-tree-loop-ivcanon
  -Wall -Wextra -DORBIS_DOS=1)

define_property(GLOBAL PROPERTY ORBIS_DOS_SOURCES
  BRIEF_DOCS "sources of ORBISTRA.COM" FULL_DOCS "sources of ORBISTRA.COM")
define_property(GLOBAL PROPERTY ORBIS_DOS_FAR_SOURCES
  BRIEF_DOCS "far code of ORBISTRA.COM" FULL_DOCS "sources whose code runs in the far code segment")
define_property(GLOBAL PROPERTY ORBIS_DOS_KERNEL_SOURCES
  BRIEF_DOCS "kernel of ORBISTRA.COM" FULL_DOCS "sources of the part that stays below 1 MB")
define_property(GLOBAL PROPERTY ORBIS_DOS_KERNEL_COPIES
  BRIEF_DOCS "kernel copies" FULL_DOCS "sources the kernel links a private copy of")
# ORBIS_MODULE_<name>: every DOS source of one module (absolute paths), the
# one list that the program and the test programs take a module's sources
# from.

function(orbis_module name)
  cmake_parse_arguments(M "FAR_CODE" "" "SOURCES;HOST_SOURCES;DOS_SOURCES;KERNEL;KERNEL_COPY;DEPS" ${ARGN})
  set(host ${M_SOURCES} ${M_HOST_SOURCES})
  if(host)
    add_library(orbis_${name} STATIC ${host})
    target_include_directories(orbis_${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_options(orbis_${name} PRIVATE ${ORBIS_HOST_FLAGS})
    if(M_DEPS)
      target_link_libraries(orbis_${name} PUBLIC ${M_DEPS})
    endif()
  endif()
  set(dos)
  foreach(s ${M_SOURCES} ${M_DOS_SOURCES})
    list(APPEND dos ${CMAKE_CURRENT_SOURCE_DIR}/${s})
  endforeach()
  set_property(GLOBAL PROPERTY ORBIS_MODULE_${name} ${dos})
  foreach(s ${M_KERNEL})
    set_property(GLOBAL APPEND PROPERTY ORBIS_DOS_KERNEL_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${s})
  endforeach()
  foreach(s ${M_KERNEL_COPY})
    set_property(GLOBAL APPEND PROPERTY ORBIS_DOS_KERNEL_COPIES ${CMAKE_CURRENT_SOURCE_DIR}/${s})
  endforeach()
  if(M_FAR_CODE)
    set_property(GLOBAL APPEND PROPERTY ORBIS_DOS_FAR_SOURCES ${dos})
  else()
    set_property(GLOBAL APPEND PROPERTY ORBIS_DOS_SOURCES ${dos})
  endif()
endfunction()

function(orbis_unit_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${ORBIS_HOST_FLAGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
endfunction()

# The assembly's offsets into C++ structures, from the structures themselves:
# orbis_asm_offsets(HEADER SOURCE) compiles SOURCE (ASM_CONSTANT lines,
# platform/asm_constants.h) with the DOS flags into assembler text and
# writes its numbers as #defines into generated/HEADER of the build, which
# every 16-bit object may include (scripts/asm-offsets). Every 16-bit object
# waits for all of them (the target orbis_asm_offsets).
set(ORBIS_GENERATED ${CMAKE_BINARY_DIR}/generated)
add_custom_target(orbis_asm_offsets)
function(orbis_asm_offsets header source)
  set(out ${ORBIS_GENERATED}/${header})
  get_filename_component(dir ${out} DIRECTORY)
  string(MAKE_C_IDENTIFIER ${header} id)
  set(text ${dir}/${id}.s)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_CXX_COMPILER} -std=gnu++17 ${ORBIS_DOS_FLAGS} -I${CMAKE_SOURCE_DIR}
            -MD -MF ${text}.d -MT ${out} -S -o ${text} ${CMAKE_CURRENT_SOURCE_DIR}/${source}
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/asm-offsets ${text} ${out}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${CMAKE_SOURCE_DIR}/scripts/asm-offsets
    DEPFILE ${text}.d
    COMMENT "Offsets for the assembly: ${header}")
  add_custom_target(asm_offsets_${id} DEPENDS ${out})
  add_dependencies(orbis_asm_offsets asm_offsets_${id})
endfunction()

# 16-bit objects: one OBJECT library per program, compiled with the DOS flags.
# Every object says that it needs no executable stack (.note.GNU-stack), as
# the C++ ones do by themselves: ld warns of an assembler object without.
function(orbis_dos_objects target)
  add_library(${target} OBJECT ${ARGN})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${ORBIS_GENERATED})
  add_dependencies(${target} orbis_asm_offsets)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:${ORBIS_DOS_FLAGS}>
    $<$<COMPILE_LANGUAGE:ASM>:-m16 -march=i386 -DORBIS_DOS=1 -Wa,--noexecstack>)
endfunction()

set(ORBIS_LINK_SCRIPT ${CMAKE_SOURCE_DIR}/rt/com.ld)

# Links objects into NAME.elf (kept for disassembly and symbols) and NAME.COM.
function(orbis_dos_link name objtarget)
  set(extra ${ARGN})
  set(elf ${CMAKE_BINARY_DIR}/${name}.elf)
  set(com ${CMAKE_BINARY_DIR}/${name}.COM)
  # A small program stays a plain .COM (at most 65,280 bytes); the resident
  # program gets an executable's header in front (scripts/exe-header).
  if(ORBIS_LINK_EXE_HEADER)
    set(header "")
  else()
    set(header "--com")
  endif()
  add_custom_command(OUTPUT ${com} ${elf}
    COMMAND ld -m elf_i386 -nostdlib --gc-sections --no-check-sections -z noexecstack
            --no-warn-rwx-segments -T ${ORBIS_LINK_SCRIPT}
            -Map ${CMAKE_BINARY_DIR}/${name}.map -o ${elf} $<TARGET_OBJECTS:${objtarget}> ${extra}
    COMMAND objcopy -O binary ${elf} ${com}
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/exe-header ${header} ${com}
    COMMAND_EXPAND_LISTS
    DEPENDS ${objtarget} $<TARGET_OBJECTS:${objtarget}> ${ORBIS_LINK_SCRIPT} ${extra}
            ${CMAKE_SOURCE_DIR}/scripts/exe-header
    COMMENT "Linking ${name}.COM")
  add_custom_target(${name}_com ALL DEPENDS ${com})
endfunction()

function(orbis_dos_program name)
  cmake_parse_arguments(P "" "" "SOURCES;MODULES" ${ARGN})
  if(NOT ORBIS_DOS)
    return()
  endif()
  set(srcs ${P_SOURCES})
  foreach(m ${P_MODULES} rt platform)
    get_property(msrcs GLOBAL PROPERTY ORBIS_MODULE_${m})
    if(NOT msrcs)
      message(FATAL_ERROR "orbis_dos_program(${name}): no module ${m} (yet)")
    endif()
    list(APPEND srcs ${msrcs})
  endforeach()
  orbis_dos_objects(${name}_objs ${srcs})
  orbis_dos_link(${name} ${name}_objs)
endfunction()

# The program itself: every module's DOS sources, then the size report.
#
# The far code (modules marked FAR_CODE, with their own copies of the
# run-time's memory and division functions) is linked first into one
# relocatable farcode.o whose functions are renamed far_<name>; every such
# function gets a near entry of its old name (farthunks.S) that calls it
# across the segment boundary. The program's data stays in one segment.
#
# The kernel's objects (the KERNEL sources, with private copies of the
# KERNEL_COPY ones) go into the folder kernel.objs/ of the build (scripts/kernel),
# which the link script places first: the names of its copies become
# kernel_<name>, and so do the kernel's functions that the body calls while
# a pop-up runs (ORBIS_KERNEL_ENTRIES); each of those gets a body entry of
# its old name (kernelcalls.S) that calls it through the kernel's gate.
function(orbis_link_com name)
  get_property(srcs GLOBAL PROPERTY ORBIS_DOS_SOURCES)
  get_property(far GLOBAL PROPERTY ORBIS_DOS_FAR_SOURCES)
  get_property(kernel GLOBAL PROPERTY ORBIS_DOS_KERNEL_SOURCES)
  get_property(copies GLOBAL PROPERTY ORBIS_DOS_KERNEL_COPIES)
  get_property(entries GLOBAL PROPERTY ORBIS_KERNEL_ENTRIES)
  string(REPLACE ";" "," entries "${entries}")
  list(REMOVE_ITEM srcs ${kernel})
  set(farobj ${CMAKE_BINARY_DIR}/farcode.o)
  set(thunks ${CMAKE_BINARY_DIR}/farthunks.S)
  get_property(farrt GLOBAL PROPERTY ORBIS_FAR_RUNTIME)
  orbis_dos_objects(${name}_far_objs ${far} ${farrt})
  add_custom_command(OUTPUT ${farobj} ${thunks}
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/far-code split ${farobj} ${thunks}
            $<TARGET_OBJECTS:${name}_far_objs>
    COMMAND_EXPAND_LISTS
    DEPENDS ${name}_far_objs $<TARGET_OBJECTS:${name}_far_objs> ${CMAKE_SOURCE_DIR}/scripts/far-code
    COMMENT "Far code segment: ${name}")
  add_custom_target(${name}_far DEPENDS ${farobj} ${thunks})
  set_source_files_properties(${thunks} PROPERTIES GENERATED TRUE)

  set(kdir ${CMAKE_BINARY_DIR}/kernel.objs)
  set(kernobj)
  foreach(s ${kernel} ${copies})
    get_filename_component(n ${s} NAME)
    list(APPEND kernobj ${kdir}/${n}.o)
  endforeach()
  set(kcalls ${CMAKE_BINARY_DIR}/kernelcalls.S)
  orbis_dos_objects(${name}_kernel_objs ${kernel})
  orbis_dos_objects(${name}_kernel_copies ${copies})
  add_custom_command(OUTPUT ${kernobj} ${kcalls}
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/kernel split ${kdir} ${kcalls} ${entries}
            $<TARGET_OBJECTS:${name}_kernel_objs> -- $<TARGET_OBJECTS:${name}_kernel_copies>
    COMMAND_EXPAND_LISTS
    DEPENDS ${name}_kernel_objs $<TARGET_OBJECTS:${name}_kernel_objs>
            ${name}_kernel_copies $<TARGET_OBJECTS:${name}_kernel_copies> ${CMAKE_SOURCE_DIR}/scripts/kernel
    COMMENT "Kernel: ${name}")
  add_custom_target(${name}_kernel DEPENDS ${kernobj} ${kcalls})
  set_source_files_properties(${kcalls} PROPERTIES GENERATED TRUE)

  orbis_dos_objects(${name}_objs ${srcs} ${thunks} ${kcalls})
  add_dependencies(${name}_objs ${name}_far ${name}_kernel)
  # The resident program's tables hold what its one window needs
  # (base/variable_table.h); the test programs keep the host's.
  foreach(t ${name}_objs ${name}_far_objs ${name}_kernel_objs ${name}_kernel_copies)
    target_compile_definitions(${t} PRIVATE ORBIS_RESIDENT_PROGRAM=1)
  endforeach()
  set(ORBIS_LINK_EXE_HEADER ON)
  orbis_dos_link(${name} ${name}_objs ${farobj} ${kernobj})
  add_custom_command(TARGET ${name}_com POST_BUILD
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/far-code check ${farobj} ${CMAKE_BINARY_DIR}/${name}.elf
    VERBATIM)
  add_custom_command(TARGET ${name}_com POST_BUILD
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/kernel check ${CMAKE_BINARY_DIR}/${name}.elf ${kdir}
            $<TARGET_OBJECTS:${name}_objs> ${farobj}
    COMMAND_EXPAND_LISTS
    VERBATIM)
  add_custom_command(TARGET ${name}_com POST_BUILD
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/com-size ${CMAKE_BINARY_DIR}/${name}.elf
            ${CMAKE_BINARY_DIR}/${name}.COM ${CMAKE_BINARY_DIR}/${name}.size
    VERBATIM)
endfunction()
