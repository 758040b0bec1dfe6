# SPDX-FileCopyrightText: 2026 Zarp 32 contributors
# SPDX-License-Identifier: MIT

# Installs the program into a fresh prefix, checks where each file went, and
# starts the installed program offscreen.
# -D BUILD_DIR, PREFIX, PROBE, BINDIR, DATADIR, APP_ID
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")

function(must_succeed what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

must_succeed("install" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}" --component zarp32)

set(program "${PREFIX}/${BINDIR}/zarp32")
set(help "${PREFIX}/${DATADIR}/zarp32/Zarp32.hlp")
set(entry "${PREFIX}/${DATADIR}/applications/${APP_ID}.desktop")
set(icon "${PREFIX}/${DATADIR}/icons/hicolor/scalable/apps/zarp32.svg")
foreach(f "${program}" "${help}" "${entry}" "${icon}")
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# The desktop entry starts the installed executable and names the installed icon.
file(STRINGS "${entry}" lines)
foreach(wanted "Type=Application" "Name=Zarp 32" "Exec=zarp32" "Icon=zarp32")
  if(NOT wanted IN_LIST lines)
    message(FATAL_ERROR "${entry} lacks the line ${wanted}")
  endif()
endforeach()

# The start-up code, run from the installed bin directory, takes the help file
# of the installation and the viewer reads it.
file(COPY "${PROBE}" DESTINATION "${PREFIX}/${BINDIR}")
get_filename_component(probe_name "${PROBE}" NAME)
must_succeed("the start-up probe" "${PREFIX}/${BINDIR}/${probe_name}")
string(STRIP "${last_output}" given)
file(REAL_PATH "${help}" expected)
if(NOT given STREQUAL expected)
  message(FATAL_ERROR "help file given: '${given}', installed: '${expected}'")
endif()

# The installed program itself starts and keeps running until it is stopped.
execute_process(COMMAND "${program}" WORKING_DIRECTORY "${PREFIX}" TIMEOUT 3
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc MATCHES "timeout")
  message(FATAL_ERROR "the installed program ended by itself (${rc}):\n${out}\n${err}")
endif()

file(REMOVE_RECURSE "${PREFIX}")
