# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A Debian package of the install: `cpack -G DEB` in a build tree makes tarvello_<version>_<arch>.deb,
# always for /usr, with the libraries' packages as Depends (worked out by dpkg-shlibdeps).
if(WIN32)
    return()
endif()

set(CPACK_PACKAGE_NAME tarvello)
set(CPACK_PACKAGE_VENDOR "Tarvello developers")
set(CPACK_PACKAGE_CONTACT "Tarvello developers <tarvello@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front end for VGB-DOS, a DOS emulator of the Game Boy")
# The lines of the long description, each short enough for a package list.
set(CPACK_PACKAGE_DESCRIPTION [=[
Tarvello browses drives and folders for Game Boy cartridges (*.gb) and
starts the DOS emulator VGB-DOS v.88 (vgb.exe) on the one chosen, inside
DOSBox, optionally with up to three GameGenie codes. It edits the
emulator's options and writes them into VGB-DOS.CFG.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian keeps emulators in "otherosfs"; "games" is for packages with programs in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION otherosfs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows are laid out for a font of Arial's metrics; with only DejaVu the program has to
# narrow its letters to fit the captions.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dosbox, xdg-utils")
set(CPACK_GENERATOR DEB)
include(CPack)
