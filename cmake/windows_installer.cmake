# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Windows installer from the package folder, so that it installs exactly the files of
# the .zip: writes the lists of the files to install and to remove, and runs makensis on
# windows_installer.nsi. Run at build time with MAKENSIS, SCRIPT, ICON, VERSION, FOLDER, WORK
# (a folder for the lists) and OUTPUT given.
cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE files RELATIVE "${FOLDER}" "${FOLDER}/*")
list(SORT files)
set(install "!macro TarvelloInstallFiles\n")
set(remove "!macro TarvelloRemoveFiles\n")
set(folders "")
set(current "")
set(bytes 0)
foreach(file IN LISTS files)
    get_filename_component(folder "${file}" DIRECTORY)
    string(REPLACE "/" "\\" windows_file "${file}")
    string(REPLACE "/" "\\" windows_folder "${folder}")
    if(NOT folder STREQUAL current OR NOT install MATCHES "SetOutPath")
        if(folder STREQUAL "")
            string(APPEND install "    SetOutPath \"$INSTDIR\"\n")
        else()
            string(APPEND install "    SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
            list(APPEND folders "${windows_folder}")
        endif()
        set(current "${folder}")
    endif()
    string(APPEND install "    File \"${FOLDER}/${file}\"\n")
    string(APPEND remove "    Delete \"$INSTDIR\\${windows_file}\"\n")
    file(SIZE "${FOLDER}/${file}" size)
    math(EXPR bytes "${bytes} + ${size}")
endforeach()
# The deepest folders first, so that each is empty when its turn comes.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
    string(APPEND remove "    RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
string(APPEND install "!macroend\n")
string(APPEND remove "!macroend\n")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/installer_files.nsh" "${install}${remove}")
# The size the list of installed programs shows, in KiB.
math(EXPR kilobytes "(${bytes} + 1023) / 1024")

file(REMOVE "${OUTPUT}")
execute_process(COMMAND "${MAKENSIS}" -V2 -WX -NOCD
    "-DVERSION=${VERSION}" "-DICON=${ICON}" "-DSIZE_KB=${kilobytes}"
    "-DFILES=${WORK}/installer_files.nsh" "-DOUTPUT=${OUTPUT}" "${SCRIPT}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS "${OUTPUT}")
    message(FATAL_ERROR "makensis could not make ${OUTPUT}")
endif()
