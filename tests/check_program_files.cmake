# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The files that go with the program: Tarvello.txt beside the built program, and everything an
# install puts into an empty prefix, each where Linux keeps it. Run by ctest as a script, with
# BUILD_DIR, PROGRAM, SOURCE_DIR, PREFIX and APP_ID (the program's name for the desktop) given;
# with VALIDATE, the desktop entry and the metainfo are checked by the freedesktop tools, and
# MANUAL says a manual page is made.
cmake_minimum_required(VERSION 3.25)

function(expect_same_file actual expected)
    if(NOT EXISTS "${actual}")
        message(FATAL_ERROR "missing: ${actual}")
    endif()
    file(SHA256 "${actual}" actual_hash)
    file(SHA256 "${expected}" expected_hash)
    if(NOT actual_hash STREQUAL expected_hash)
        message(FATAL_ERROR "${actual} differs from ${expected}")
    endif()
endfunction()

get_filename_component(program_dir "${PROGRAM}" DIRECTORY)
expect_same_file("${program_dir}/Tarvello.txt" "${SOURCE_DIR}/data/Tarvello.txt")

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

include(GNUInstallDirs)
set(bin "${PREFIX}/${CMAKE_INSTALL_BINDIR}")
set(share "${PREFIX}/${CMAKE_INSTALL_DATADIR}")
# The installed program may differ from the built one (its run path is rewritten), so only its
# presence counts here.
if(NOT EXISTS "${bin}/tarvello")
    message(FATAL_ERROR "missing: ${bin}/tarvello")
endif()
expect_same_file("${share}/tarvello/Tarvello.txt" "${SOURCE_DIR}/data/Tarvello.txt")
if(NOT APP_ID STREQUAL "io.github.tarvello.Tarvello")
    message(FATAL_ERROR "the program's app id is \"${APP_ID}\", not io.github.tarvello.Tarvello")
endif()
set(entry_file "${share}/applications/${APP_ID}.desktop")
set(metainfo_file "${share}/metainfo/${APP_ID}.metainfo.xml")
expect_same_file("${entry_file}" "${SOURCE_DIR}/data/${APP_ID}.desktop")
expect_same_file("${metainfo_file}" "${SOURCE_DIR}/data/${APP_ID}.metainfo.xml")
foreach(size 16 32 48 64 128 256)
    set(icon "icons/hicolor/${size}x${size}/apps")
    expect_same_file("${share}/${icon}/${APP_ID}.png" "${SOURCE_DIR}/data/${icon}/tarvello.png")
endforeach()
expect_same_file("${share}/icons/hicolor/scalable/apps/${APP_ID}.svg" "${SOURCE_DIR}/data/icons/tarvello.svg")
# Nothing is installed under the program's old plain name any more.
file(GLOB_RECURSE plain_named RELATIVE "${share}" "${share}/applications/tarvello*" "${share}/metainfo/tarvello*"
    "${share}/icons/tarvello*")
if(plain_named)
    message(FATAL_ERROR "installed under the plain name: ${plain_named}")
endif()
# The metainfo's id and launchable are the app id too.
file(READ "${metainfo_file}" metainfo)
foreach(element "<id>${APP_ID}</id>" "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>")
    string(FIND "${metainfo}" "${element}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the metainfo lacks ${element}")
    endif()
endforeach()
# Only the program goes into bin/: a text file there is out of place.
file(GLOB in_bin RELATIVE "${bin}" "${bin}/*")
if(NOT in_bin STREQUAL "tarvello")
    message(FATAL_ERROR "bin/ holds more than the program: ${in_bin}")
endif()

# The desktop entry starts the installed program by name on the file it is given, for the
# cartridges' type, and names the installed icon.
file(STRINGS "${entry_file}" entry)
foreach(line "Exec=tarvello %f" "Icon=${APP_ID}" "Type=Application" "MimeType=application/x-gameboy-rom;")
    if(NOT line IN_LIST entry)
        message(FATAL_ERROR "${APP_ID}.desktop lacks the line ${line}")
    endif()
endforeach()

# The manual page comes from the installed program's own --help.
if(MANUAL)
    set(manual "${share}/man/man1/tarvello.1.gz")
    if(NOT EXISTS "${manual}")
        message(FATAL_ERROR "missing: ${manual}")
    endif()
    execute_process(COMMAND gzip -dc "${manual}" OUTPUT_VARIABLE page RESULT_VARIABLE result)
    execute_process(COMMAND "${bin}/tarvello" --help OUTPUT_VARIABLE help)
    if(NOT result EQUAL 0 OR NOT help MATCHES "Shows the version and ends"
            OR NOT page MATCHES "Shows the version and ends")
        message(FATAL_ERROR "the manual page does not carry the options of tarvello --help")
    endif()
endif()

if(VALIDATE)
    # Both as strict as a software centre: no warning may remain, and none is turned into a note.
    foreach(check "desktop-file-validate;${entry_file}"
            "appstreamcli;validate;--no-net;${metainfo_file}")
        list(GET check 0 tool)
        find_program(found_${tool} ${tool})
        if(NOT found_${tool})
            message(FATAL_ERROR "${tool} is not installed (Debian packages desktop-file-utils, appstream)")
        endif()
        execute_process(COMMAND ${check} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if(NOT result EQUAL 0 OR output MATCHES "(^|\n)(E|W):|error|warning")
            message(FATAL_ERROR "${tool} finds fault:\n${output}")
        endif()
    endforeach()
endif()
message(STATUS "Program files in place in the build and after an install into ${PREFIX}")
