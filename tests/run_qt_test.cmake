# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one Qt Test program (PROGRAM, through EMULATOR when given, with the test function FUNCTION
# when given) and passes its output and result on. A run in which nothing failed but a test could
# not make its fault and skipped says so in a last line that ctest takes as skipped
# (SKIP_REGULAR_EXPRESSION), never as passed; a failure is a failure whatever was skipped.
set(command ${PROGRAM})
if(DEFINED EMULATOR AND NOT EMULATOR STREQUAL "")
    string(REPLACE "|" ";" command "${EMULATOR}")
    list(APPEND command ${PROGRAM})
endif()
set(arguments)
if(DEFINED FUNCTION AND NOT FUNCTION STREQUAL "")
    list(APPEND arguments ${FUNCTION})
endif()
# Shown as it comes, so that a test that hangs still shows how far it got.
execute_process(COMMAND ${command} ${arguments}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors
    ECHO_OUTPUT_VARIABLE ECHO_ERROR_VARIABLE)
if(NOT result STREQUAL "0")
    message(FATAL_ERROR "${PROGRAM} ended with ${result}")
endif()
if(output MATCHES "(^|\n)SKIP   : ")
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "tarvello-tests: nothing failed; skipped what it could not make")
endif()
