#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the Windows test programs under Wine, all in one prefix in the build tree.
#   wine.sh start PREFIX            makes the prefix and starts its wineserver (before the tests)
#   wine.sh stop PREFIX             ends the wineserver and whatever still runs in the prefix
#   wine.sh run PREFIX DLLS PROGRAM [ARGUMENTS]
#                                   runs PROGRAM, its DLLs found in the folders DLLS (a:b:c)
set -eu
action=$1
export WINEPREFIX="$2"
export WINEDEBUG="${WINEDEBUG:--all}"
# No .NET and no HTML engine: the prefix never asks to download them. No menu builder, which
# makes folders for menu entries in the user's home.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# wine64 itself, not the wine wrapper, which asks for the 32-bit Wine that is not needed.
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver

case "$action" in
start)
    mkdir -p "$WINEPREFIX"
    # Started here with its streams closed: a wineserver started by the first test would keep
    # that test's pipes open, and ctest would wait for them until its time-out.
    "$server" -p </dev/null >/dev/null 2>&1 || true
    "$wine" wineboot -i </dev/null >/dev/null 2>&1
    # Wine gives a program no QT_* variable of the Unix environment, so they are set in the
    # prefix's own environment: the offscreen platform, and QtTest's log on the standard error
    # even without a console (else it goes to the debugger's output); and fonts for the
    # offscreen platform, which on Windows reads only the font files of one folder (Liberation:
    # a serif, a sans and their italics, as the Linux tests have them through fontconfig).
    for setting in QT_QPA_PLATFORM=offscreen QT_FORCE_STDERR_LOGGING=1 \
        'QT_QPA_FONTDIR=Z:\usr\share\fonts\truetype\liberation'; do
        "$wine" reg add 'HKCU\Environment' /v "${setting%%=*}" /d "${setting#*=}" /f \
            </dev/null >/dev/null 2>&1
    done
    ;;
stop)
    "$server" -k </dev/null >/dev/null 2>&1 || true
    ;;
run)
    dlls=$3
    shift 3
    # Wine finds DLLs on WINEPATH, in Windows form: /a/b is Z:\a\b.
    WINEPATH=""
    old_ifs=$IFS
    IFS=:
    for folder in $dlls; do
        WINEPATH="${WINEPATH:+$WINEPATH;}Z:$(printf '%s' "$folder" | tr / '\\')"
    done
    IFS=$old_ifs
    export WINEPATH
    exec "$wine" "$@"
    ;;
*)
    echo "wine.sh: unknown action $action" >&2
    exit 2
    ;;
esac
