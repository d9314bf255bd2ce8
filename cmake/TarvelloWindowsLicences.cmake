# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The licences of everything the Windows package ships, in one folder that the package carries
# as licenses\: Tarvello's own, Qt's (LGPL-3, and where its source is) and the MinGW-w64
# runtime's. The texts come from the Debian packages the build uses, so that they are the ones
# of the very files shipped. Sets TARVELLO_WINDOWS_LICENCES (the folder) and
# TARVELLO_WINDOWS_LICENCE_FILES (its files).
set(TARVELLO_WINDOWS_LICENCES ${PROJECT_BINARY_DIR}/licenses)

# Copies TEXT as NAME, and fails the configuration when the machine does not have it.
function(tarvello_licence_text text name package)
    if(NOT EXISTS ${text})
        message(FATAL_ERROR "The Windows package needs ${text} (Debian package ${package})")
    endif()
    configure_file(${text} ${TARVELLO_WINDOWS_LICENCES}/${name} COPYONLY)
endfunction()

# "<source package> <version>" of the Debian package that holds FILE, or the empty text.
function(tarvello_debian_source file out)
    set(${out} "" PARENT_SCOPE)
    execute_process(COMMAND dpkg -S ${file} OUTPUT_VARIABLE owner ERROR_QUIET RESULT_VARIABLE result
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
        return()
    endif()
    string(REGEX REPLACE ":.*" "" owner "${owner}")
    execute_process(COMMAND dpkg-query -W "-f=\${source:Package} \${source:Version}" ${owner}
        OUTPUT_VARIABLE source ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(${out} "${source}" PARENT_SCOPE)
endfunction()

tarvello_licence_text(${PROJECT_SOURCE_DIR}/COPYING COPYING tarvello)

# Qt: scripts/windows_qt.sh builds it from Debian's source package qt6-base and records the
# version and the options beside the installed Qt; another Qt for Windows must be the host's
# version (its moc is the host's), so that is the version then.
set(qt_record ${QT6_INSTALL_PREFIX}/.complete)
set(qt_options "")
if(EXISTS ${qt_record})
    file(STRINGS ${qt_record} qt_record_lines)
    list(POP_FRONT qt_record_lines qt_version)
    list(POP_FRONT qt_record_lines qt_compiler)
    string(JOIN "\n" qt_options ${qt_record_lines})
else()
    execute_process(COMMAND dpkg-query -W "-f=\${Version}" qt6-base-dev
        OUTPUT_VARIABLE qt_version ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
tarvello_licence_text(/usr/share/common-licenses/LGPL-3 Qt-LGPL-3.txt base-files)
tarvello_licence_text(/usr/share/doc/libqt6core6/copyright Qt-copyright.txt libqt6core6)
set(qt_text "Qt, the library Tarvello is built on
====================================

Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll and platforms\\qwindows.dll are Qt ${Qt6_VERSION},
used under the GNU Lesser General Public License version 3 (Qt-LGPL-3.txt, which adds to the
GNU General Public License version 3 in COPYING). Qt-copyright.txt lists the authors and the
licences of every part of it, the libraries it carries inside (zlib, libpng, FreeType,
HarfBuzz, PCRE2, double-conversion, md4c) among them.

They are built unchanged, with MinGW-w64, from Debian's source package qt6-base, version
${qt_version}. Its source, and Debian's changes to it, are in that package:
    apt-get source qt6-base=${qt_version}      (on Debian 12, with a deb-src entry)
    https://snapshot.debian.org/package/qt6-base/${qt_version}/
Tarvello's source builds it so in scripts/windows_qt.sh. These DLLs may be replaced by
another build of Qt ${Qt6_VERSION}.
")
if(qt_options)
    string(APPEND qt_text "\nThe options the build used:\n${qt_options}\n")
endif()
file(CONFIGURE OUTPUT ${TARVELLO_WINDOWS_LICENCES}/Qt.txt CONTENT "${qt_text}" @ONLY)

# The MinGW-w64 runtime: libstdc++-6.dll and libgcc_s_seh-1.dll are GCC's (GPL-3 with GCC's
# runtime library exception), libwinpthread-1.dll is mingw-w64's winpthreads.
tarvello_licence_text(/usr/share/doc/gcc-mingw-w64-base/copyright GCC-runtime-copyright.txt gcc-mingw-w64-base)
tarvello_licence_text(/usr/share/doc/mingw-w64-common/copyright mingw-w64-copyright.txt mingw-w64-common)
set(runtime_text "The MinGW-w64 runtime
=====================

libstdc++-6.dll and libgcc_s_seh-1.dll are GCC's runtime libraries, under the GNU General
Public License version 3 (COPYING) with the GCC Runtime Library Exception, version 3.1, whose
text is in GCC-runtime-copyright.txt with the rest of their authors and licences.
libwinpthread-1.dll is the POSIX threads library of mingw-w64 (winpthreads); its licence and
those of the rest of mingw-w64 are in mingw-w64-copyright.txt.
")
foreach(dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(REAL_PATH "${dll_path}" dll_path)
    tarvello_debian_source(${dll_path} source)
    if(source)
        string(APPEND runtime_text "\n${dll} is built from Debian's source package ${source}.")
    endif()
endforeach()
file(CONFIGURE OUTPUT ${TARVELLO_WINDOWS_LICENCES}/MinGW-w64-runtime.txt CONTENT "${runtime_text}\n" @ONLY)

set(TARVELLO_WINDOWS_LICENCE_FILES "")
foreach(name COPYING Qt.txt Qt-LGPL-3.txt Qt-copyright.txt MinGW-w64-runtime.txt GCC-runtime-copyright.txt
        mingw-w64-copyright.txt)
    list(APPEND TARVELLO_WINDOWS_LICENCE_FILES ${TARVELLO_WINDOWS_LICENCES}/${name})
endforeach()
