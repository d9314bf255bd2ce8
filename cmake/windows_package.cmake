# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Assembles the runnable Windows package: a folder with tarvello.exe, Tarvello.txt, the Qt
# plug-ins it loads and every DLL that these need, found by their imports (the system's own
# DLLs stay out), the licences of all of it in licenses\, and a .zip of that folder. Run at
# build time with PROGRAM, TEXT, LICENCES (the folder of the licences), QT_BIN,
# QT_PLUGINS, DLL_DIRS (a:b), OBJDUMP, STRIP, FOLDER and ZIP given. The package's files carry
# no debugging information, which would make up most of their size.
cmake_minimum_required(VERSION 3.25)
string(REPLACE ":" ";" DLL_DIRS "${DLL_DIRS}")

file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}/platforms")
file(COPY "${PROGRAM}" "${TEXT}" DESTINATION "${FOLDER}")
file(COPY "${LICENCES}/" DESTINATION "${FOLDER}/licenses")
# Qt looks for plug-ins beside the program. The Windows platform is the only one needed: the
# program draws in Qt's own Fusion style everywhere, and its pictures are PNGs, built into Qt.
file(COPY "${QT_PLUGINS}/platforms/qwindows.dll" DESTINATION "${FOLDER}/platforms")

set(pending "${FOLDER}/tarvello.exe" "${FOLDER}/platforms/qwindows.dll")
set(copied "")
while(pending)
    list(POP_FRONT pending file)
    execute_process(COMMAND "${OBJDUMP}" -p "${file}" OUTPUT_VARIABLE dump RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} cannot read ${file}")
    endif()
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
    foreach(import IN LISTS imports)
        string(REGEX REPLACE "DLL Name: " "" dll "${import}")
        string(STRIP "${dll}" dll)
        if(dll IN_LIST copied)
            continue()
        endif()
        foreach(folder "${QT_BIN}" ${DLL_DIRS})
            if(EXISTS "${folder}/${dll}")
                file(COPY "${folder}/${dll}" DESTINATION "${FOLDER}")
                list(APPEND copied "${dll}")
                list(APPEND pending "${FOLDER}/${dll}")
                break()
            endif()
        endforeach()
    endforeach()
endwhile()
file(GLOB_RECURSE binaries "${FOLDER}/*.exe" "${FOLDER}/*.dll")
foreach(binary IN LISTS binaries)
    execute_process(COMMAND "${STRIP}" --strip-debug "${binary}" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${STRIP} cannot strip ${binary}")
    endif()
endforeach()
list(SORT copied)
message(STATUS "Windows package ${FOLDER}: tarvello.exe with ${copied}")

get_filename_component(parent "${FOLDER}" DIRECTORY)
get_filename_component(name "${FOLDER}" NAME)
file(REMOVE "${ZIP}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${ZIP}" --format=zip "${name}"
    WORKING_DIRECTORY "${parent}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Cannot write ${ZIP}")
endif()
