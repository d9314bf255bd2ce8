# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the Windows test programs under Wine when the build is a cross-build for Windows: every
# test program that ctest starts goes through wine.sh, in one Wine prefix in the build tree,
# which a first test makes and a last test ends, so that nothing is left running.
set(TARVELLO_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix)

# The DLLs the test programs need: Qt's, and the MinGW runtime's.
include(TarvelloMingwRuntime)
set(TARVELLO_WINE_DLL_DIRS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}:${TARVELLO_MINGW_DLL_DIRS}")

set(wine_sh ${CMAKE_CURRENT_LIST_DIR}/wine.sh)
set(CMAKE_CROSSCOMPILING_EMULATOR /bin/sh ${wine_sh} run ${TARVELLO_WINE_PREFIX} ${TARVELLO_WINE_DLL_DIRS})

add_test(NAME wine_start COMMAND /bin/sh ${wine_sh} start ${TARVELLO_WINE_PREFIX})
add_test(NAME wine_stop COMMAND /bin/sh ${wine_sh} stop ${TARVELLO_WINE_PREFIX})
set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine)

# Every test that starts a program under Wine needs the prefix and its wineserver.
function(tarvello_wine_test name)
    set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED wine)
endfunction()
