# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: cpack -G DEB makes it from the build, its control fields and files are the
# ones an install gives, and lintian finds neither an error nor a warning in it. Run by ctest as a
# script, with BUILD_DIR, SOURCE_DIR and WORK (a folder of its own) given. Skips (a line
# "SKIP: <reason>", which the test's SKIP_REGULAR_EXPRESSION takes) where the Debian tools are
# missing.
cmake_minimum_required(VERSION 3.25)

function(skip why)
    # CMake 3.25 has no cmake_language(EXIT): the script ends here with the reason in its output.
    message(FATAL_ERROR "SKIP: ${why}")
endfunction()

foreach(tool dpkg-deb dpkg-shlibdeps lintian)
    find_program(found_${tool} ${tool})
    if(NOT found_${tool})
        skip("${tool} is not installed (Debian packages dpkg-dev, lintian)")
    endif()
endforeach()
get_filename_component(cmake_bin "${CMAKE_COMMAND}" DIRECTORY)
set(cpack "${cmake_bin}/cpack")

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        string(REPLACE ";" " " command "${ARGN}")
        message(FATAL_ERROR "${command} failed (${result}):\n${output}")
    endif()
    set(output "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
run("${cpack}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK}")
file(GLOB packages "${WORK}/tarvello_*.deb")
list(LENGTH packages count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "cpack made ${count} packages in ${WORK}: ${packages}")
endif()
list(GET packages 0 package)

# The control fields: the libraries' packages and the font of the layouts' metrics as Depends, what
# the program calls as Recommends.
function(expect_field name pattern)
    run(dpkg-deb --field "${package}" ${name})
    string(STRIP "${output}" value)
    if(NOT value MATCHES "${pattern}")
        message(FATAL_ERROR "${name}: \"${value}\" does not match \"${pattern}\"")
    endif()
endfunction()
expect_field(Package "^tarvello$")
expect_field(Depends "libqt6widgets6 \\(>= [0-9.]+\\)")
expect_field(Depends "libqt6gui6 \\(>= [0-9.]+\\)")
expect_field(Depends "libqt6core6 \\(>= [0-9.]+\\)")
expect_field(Depends "libc6 \\(>= [0-9.]+\\)")
expect_field(Depends "(^|, )fonts-liberation(,|$)")
expect_field(Recommends "^dosbox, xdg-utils$")

# The files: unpacked into a throw-away root, each where Debian keeps it.
set(root "${WORK}/root")
run(dpkg-deb --extract "${package}" "${root}")
foreach(file
        usr/share/tarvello/Tarvello.txt
        usr/share/applications/io.github.tarvello.Tarvello.desktop
        usr/share/metainfo/io.github.tarvello.Tarvello.metainfo.xml
        usr/share/icons/hicolor/48x48/apps/io.github.tarvello.Tarvello.png
        usr/share/icons/hicolor/scalable/apps/io.github.tarvello.Tarvello.svg
        usr/share/man/man1/tarvello.1.gz
        usr/share/doc/tarvello/copyright
        usr/share/doc/tarvello/changelog.gz)
    if(NOT EXISTS "${root}/${file}")
        message(FATAL_ERROR "the package lacks /${file}")
    endif()
endforeach()
file(SHA256 "${root}/usr/share/tarvello/Tarvello.txt" packed)
file(SHA256 "${SOURCE_DIR}/data/Tarvello.txt" source)
if(NOT packed STREQUAL source)
    message(FATAL_ERROR "the package's Tarvello.txt differs from data/Tarvello.txt")
endif()
if(NOT EXISTS "${root}/usr/bin/tarvello")
    message(FATAL_ERROR "the package lacks the program /usr/bin/tarvello")
endif()
file(GLOB_RECURSE stray RELATIVE "${root}" "${root}/usr/local/*" "${root}/usr/bin/*.txt")
if(stray)
    message(FATAL_ERROR "files out of place in the package: ${stray}")
endif()
# The packed program runs: its command line needs no display.
run("${root}/usr/bin/tarvello" --version)
if(NOT output MATCHES "^tarvello [0-9]+\\.[0-9]+\\.[0-9]+\n$")
    message(FATAL_ERROR "the packed tarvello --version said: ${output}")
endif()

# Lintian's errors and warnings fail the test; its notes are shown.
execute_process(COMMAND lintian --fail-on error,warning --display-info "${package}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message(STATUS "lintian:\n${output}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lintian found errors or warnings (${result})")
endif()
message(STATUS "${package} checked")
