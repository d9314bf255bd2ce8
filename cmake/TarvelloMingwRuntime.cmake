# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The folders of the MinGW-w64 runtime DLLs that every program of a Windows build needs
# (libstdc++-6, libgcc_s_seh-1, libwinpthread-1), as TARVELLO_MINGW_DLL_DIRS, a:b.

set(dirs "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
        message(FATAL_ERROR "The MinGW runtime has no ${dll}")
    endif()
    get_filename_component(dir "${found}" DIRECTORY)
    list(APPEND dirs "${dir}")
endforeach()
list(REMOVE_DUPLICATES dirs)
string(REPLACE ";" ":" TARVELLO_MINGW_DLL_DIRS "${dirs}")
