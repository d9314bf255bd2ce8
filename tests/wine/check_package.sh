#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the package's tarvello.exe as a user would: unpacked from its .zip into an empty
# folder, under Wine in a fresh prefix with nothing else on its DLL path, on Qt's real Windows
# platform, on a virtual X display. A fresh prefix is a first run, so the user's steps are
# taken: Enter on the greeting, then a click on OK of the settings dialog, which writes
# VGB-DOS.CFG beside the program; it passes when the main window shows, told by its size. Then
# a second copy, made portable by an empty Tarvello.ini beside it, goes through a first run of
# its own and keeps its settings in that file.
# The package must hold Tarvello.txt and the licences of what it ships (COPYING of the source).
#   check_package.sh ZIP TEXT [STARTS]   (TEXT: the Tarvello.txt the package must hold)
# With STARTS, everything runs on two processors (fewer where there are fewer), and the program
# is then ended and started that many times more while busy loops (two a processor) keep them
# busy; each start must show the main window, and the time each took is printed. A start that
# shows none gets the backtraces of every thread of tarvello.exe (winedbg) before the test fails.
# With TARVELLO_SCREENSHOTS=<folder> set, the screen at each step is kept there (xwd, netpbm).
# Everything it makes is in one temporary folder, and everything it starts is ended.
set -eu
zip=$1
text=$2
starts=${3:-0}
copying=$(cd "$(dirname "$0")/../.." && pwd)/COPYING
. "$(dirname "$0")/desktop.sh"
if [ "$starts" -gt 0 ]; then
    # Wine, its server and the busy loops on the same processors, as when a build takes them all.
    processors=$(python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[:2])))')
    taskset -pc "$processors" $$ >/dev/null
fi
desktop_start windows-package

mkdir -p "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
folder="$work/unpacked/Tarvello"
program="$folder/tarvello.exe"
[ -f "$program" ] || { echo "FAIL: the package holds no Tarvello/tarvello.exe"; exit 1; }
cmp -s "$text" "$folder/Tarvello.txt" || { echo "FAIL: Tarvello.txt is not beside tarvello.exe"; exit 1; }
# The licences of everything shipped: Tarvello's, Qt's with where its source is, the runtime's.
cmp -s "$copying" "$folder/licenses/COPYING" || { echo "FAIL: the package has no licenses/COPYING"; exit 1; }
for licence in Qt.txt Qt-LGPL-3.txt Qt-copyright.txt MinGW-w64-runtime.txt GCC-runtime-copyright.txt \
    mingw-w64-copyright.txt; do
    [ -s "$folder/licenses/$licence" ] || { echo "FAIL: the package has no licenses/$licence"; exit 1; }
done
grep -q "GNU LESSER GENERAL PUBLIC LICENSE" "$folder/licenses/Qt-LGPL-3.txt" &&
    grep -q "apt-get source qt6-base=[0-9]" "$folder/licenses/Qt.txt" &&
    grep -q "GCC RUNTIME LIBRARY EXCEPTION" "$folder/licenses/GCC-runtime-copyright.txt" &&
    grep -q "winpthreads" "$folder/licenses/mingw-w64-copyright.txt" ||
    { echo "FAIL: a licence of the package is not the text it should be"; exit 1; }

# Portable mode is the user's choice: the package never brings its Tarvello.ini.
[ ! -e "$folder/Tarvello.ini" ] || { echo "FAIL: the package holds a Tarvello.ini"; exit 1; }

log="$work/tarvello.log"
tarvello=""
start_tarvello() {
    (cd "$folder" && exec "$wine" "$program") </dev/null >"$log" 2>&1 &
    tarvello=$!
}
start_tarvello
first_run
[ -f "$folder/VGB-DOS.CFG" ] || { echo "FAIL: the settings' OK wrote no VGB-DOS.CFG beside tarvello.exe"; exit 1; }
echo "The settings' OK wrote $(wc -l <"$folder/VGB-DOS.CFG") lines of VGB-DOS.CFG beside tarvello.exe"
screenshot main
end_program "$tarvello"

if [ "$starts" -eq 0 ]; then
    # A portable copy: another unpacked copy with an empty Tarvello.ini beside tarvello.exe keeps
    # its settings there, so it has a first run of its own although the registry holds the first
    # copy's.
    mkdir -p "$work/portable"
    (cd "$work/portable" && cmake -E tar xf "$zip")
    portable="$work/portable/Tarvello"
    : >"$portable/Tarvello.ini"
    shot_prefix=windows-package-portable
    (cd "$portable" && exec "$wine" "$portable/tarvello.exe") </dev/null >"$log" 2>&1 &
    started=$!
    first_run
    screenshot main
    grep -q '^\[settings\]' "$portable/Tarvello.ini" && grep -q '^VGB%20folder=' "$portable/Tarvello.ini" ||
        { echo "FAIL: the portable copy's first run kept no settings in its Tarvello.ini:"; cat "$portable/Tarvello.ini"; exit 1; }
    echo "The portable copy keeps its settings in Tarvello.ini: $(grep -c = "$portable/Tarvello.ini") values"
    end_program "$started"
    exit 0
fi

# The program started again and again while every processor it may use is kept busy.
processors=$(nproc)
i=0
while [ $i -lt $((processors * 2)) ]; do
    sh -c 'while :; do :; done' </dev/null >/dev/null 2>&1 &
    busy="$busy $!"
    i=$((i + 1))
done
n=1
while [ $n -le "$starts" ]; do
    began=$(date +%s%N)
    start_tarvello
    await Tarvello 4680 3495
    ended=$(date +%s%N)
    echo "start $n of $starts under load: main window after $(((ended - began) / 1000000)) ms"
    end_program "$tarvello"
    n=$((n + 1))
done
echo "tarvello.exe showed its main window at each of $starts starts under load on $processors processors"
