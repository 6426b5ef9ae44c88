# The scenarios of tests/scenarios/: one folder, and in each file the
# machines it runs on, as its first step names them:
#
#   machines emu emu:umb dosbox dosbox:no_umb
#
# A name after a colon is the same machine set up otherwise: emu:ems with an
# EMS driver, emu:ems_umb with EMS and upper memory as DOSBox has them,
# emu:umb with upper memory, emu:pit2 with the BIOS's timer in mode 2,
# emu:hma with free extended memory and no XMS driver, emu:xms_high with
# XMS and DOS=HIGH alone, emu:xms_umb with those and a small upper block,
# dosbox:no_umb without DOSBox's upper memory block, dosbox:no_ems_umb
# without upper memory and EMS, dosbox:cp437 and dosbox-x:cp437 on the
# emulator's own code page 437 font; freedos the FreeDOS kernel under QEMU,
# freedos:hma_xms, freedos:xms, freedos:ems_umb, freedos:umb and freedos:ems
# with its memory managers (tests/freedos/setups.h).
#
# That line is the one place that says where a file runs (emu/scenario/
# scenario.h reads it for the runners too). A machine's own folder, where its
# runner is built, registers that machine's tests:
#
# orbis_scenario_tests(<machine>[:<setup>] COMMAND <runner> [<arg>...] [PROPERTIES <name> <value>...])
#   For every file whose machines line lists that name, the test
#   <machine>_<file name> (or <machine>_<file name>_<setup>; a - in the
#   machine's name becomes _, dosbox_x_<file>) running
#   "<runner> <arg>... <file>", labelled <machine>, with the ctest
#   PROPERTIES given (which may set other LABELS).
#
# A file without a machines line, or one naming an unknown machine, stops the
# configuration with its name.

set(ORBIS_SCENARIO_DIR ${CMAKE_SOURCE_DIR}/tests/scenarios)
# The same names as KnownMachines in emu/scenario/scenario.cpp.
set(ORBIS_MACHINES emu emu:ems emu:ems_umb emu:umb emu:pit2 emu:hma emu:xms_high emu:xms_umb dosbox dosbox:no_umb
    dosbox:no_ems_umb dosbox:cp437 dosbox-x dosbox-x:cp437
    freedos freedos:hma_xms freedos:xms freedos:ems_umb freedos:umb freedos:ems)

# The machines that a scenario file's machines line names.
function(orbis_scenario_machines file out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  # The first line that is neither blank nor a comment.
  file(STRINGS ${file} first LIMIT_COUNT 1 REGEX "^[ \t]*[^# \t]")
  if(NOT first MATCHES "^[ \t]*machines[ \t]+([^#]*[^# \t])[ \t]*$")
    message(FATAL_ERROR "${file}: the first step must name the machines the file runs on, "
                        "for instance: machines emu dosbox (known: ${ORBIS_MACHINES})")
  endif()
  string(REGEX REPLACE "[ \t]+" ";" names "${CMAKE_MATCH_1}")
  foreach(name IN LISTS names)
    if(NOT name IN_LIST ORBIS_MACHINES)
      message(FATAL_ERROR "${file}: unknown machine \"${name}\" (known: ${ORBIS_MACHINES})")
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

function(orbis_scenario_tests machine)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "COMMAND;PROPERTIES")
  if(NOT machine IN_LIST ORBIS_MACHINES)
    message(FATAL_ERROR "orbis_scenario_tests: unknown machine \"${machine}\" (known: ${ORBIS_MACHINES})")
  endif()
  if(NOT arg_COMMAND)
    message(FATAL_ERROR "orbis_scenario_tests(${machine}): no COMMAND")
  endif()
  string(REPLACE ":" ";" parts ${machine})
  list(GET parts 0 base)
  set(setup "")
  if(machine MATCHES ":(.*)$")
    set(setup _${CMAKE_MATCH_1})
  endif()
  file(GLOB files CONFIGURE_DEPENDS ${ORBIS_SCENARIO_DIR}/*.scn)
  foreach(file IN LISTS files)
    orbis_scenario_machines(${file} machines)
    if(machine IN_LIST machines)
      get_filename_component(name ${file} NAME_WE)
      # A test name keeps to letters, digits and _ (dosbox-x: dosbox_x_<file>).
      string(REPLACE "-" "_" test ${base}_${name}${setup})
      add_test(NAME ${test} COMMAND ${arg_COMMAND} ${file})
      set_tests_properties(${test} PROPERTIES LABELS ${base} ${arg_PROPERTIES})
    endif()
  endforeach()
endfunction()
