#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the package's tarvello.exe as a user would: unpacked from its .zip into an empty
# folder, under Wine in a fresh prefix with nothing else on its DLL path, on Qt's real Windows
# platform, on a virtual X display. A fresh prefix is a first run, so the user's steps are
# taken: Enter on the greeting, then a click on OK of the settings dialog, which writes
# VGB-DOS.CFG beside the program; it passes when the main window shows, told by its size.
#   check_package.sh ZIP TEXT [STARTS]   (TEXT: the Tarvello.txt the package must hold)
# With STARTS, everything runs on two processors (fewer where there are fewer), and the program
# is then ended and started that many times more while busy loops (two a processor) keep them
# busy; each start must show the main window, and the time each took is printed. A start that shows none gets the backtraces of
# every thread of tarvello.exe (winedbg) before the test fails.
# With TARVELLO_SCREENSHOTS=<folder> set, the screen at each step is kept there (xwd, netpbm).
# Everything it makes is in one temporary folder, and everything it starts is ended.
set -eu
zip=$1
text=$2
starts=${3:-0}
shots=${TARVELLO_SCREENSHOTS:-}
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver
for tool in Xvfb xdotool "$wine"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 0
    fi
done
if [ -n "$shots" ]; then
    for tool in xwd xwdtopnm pnmtopng; do
        command -v "$tool" >/dev/null 2>&1 ||
            { echo "FAIL: screenshots asked for, but $tool is not installed (x11-apps, netpbm)"; exit 1; }
    done
    mkdir -p "$shots"
fi

if [ "$starts" -gt 0 ]; then
    # Wine, its server and the busy loops on the same processors, as when a build takes them all.
    processors=$(python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[:2])))')
    taskset -pc "$processors" $$ >/dev/null
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvello-package.XXXXXX")
xvfb=""
tarvello=""
busy=""
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH WINEDLLPATH
finish() {
    for pid in $busy; do kill "$pid" 2>/dev/null || true; done
    "$server" -k </dev/null >/dev/null 2>&1 || true
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 1' INT TERM

mkdir -p "$work/unpacked" "$WINEPREFIX"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
folder="$work/unpacked/Tarvello"
program="$folder/tarvello.exe"
[ -f "$program" ] || { echo "FAIL: the package holds no Tarvello/tarvello.exe"; exit 1; }
cmp -s "$text" "$folder/Tarvello.txt" || { echo "FAIL: Tarvello.txt is not beside tarvello.exe"; exit 1; }

# A display of its own: Xvfb tells its number once it listens.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" </dev/null >/dev/null 2>&1 &
xvfb=$!
tries=0
while ! [ -s "$work/display" ] && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
DISPLAY=":$(cat "$work/display")"
export DISPLAY

# The wineserver with its streams closed, so that it holds no pipe of ctest's open.
"$server" -p </dev/null >/dev/null 2>&1 || true
"$wine" wineboot -i </dev/null >/dev/null 2>&1
start_tarvello() {
    (cd "$folder" && exec "$wine" "$program") </dev/null >"$work/tarvello.log" 2>&1 &
    tarvello=$!
}
start_tarvello

# Keeps the whole screen as $shots/windows-package-NAME.png, when screenshots are asked for.
screenshot() {
    [ -n "$shots" ] || return 0
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shots/windows-package-$1.png"
    echo "Screenshot: $shots/windows-package-$1.png"
}

# The backtraces of every thread of every tarvello.exe running, as winedbg tells them.
backtraces() {
    for id in $("$wine" winedbg --command "info process" 2>/dev/null | tr -d '\r' |
        awk '/tarvello\.exe/ { sub(/^[^0-9a-f]*/, ""); print $1 }'); do
        echo "Backtraces of tarvello.exe (Windows process $id):"
        "$wine" winedbg --command "attach 0x$id" --command "bt all" --command "detach" </dev/null 2>&1 |
            tr -d '\r' | head -400
    done
}

# Without a window manager Wine's X window is the client area alone, so its size in pixels is
# the layout's in twips at 15 twips a pixel (96 dpi).
pixels() { echo $(($1 / 15)); }

# Sets $found to the visible window titled TITLE of the client size WIDTH x HEIGHT (twips, or
# "any"), waiting up to 60 s for it; while it is not there, runs the command after the size (the
# step that should bring it) every 5 s, so that a key or click that came too early is given again.
await() {
    title=$1
    width=any
    height=any
    [ "$2" = any ] || width=$(pixels "$2")
    [ "$3" = any ] || height=$(pixels "$3")
    shift 3
    found=""
    tries=0
    while [ $tries -lt 120 ]; do
        for id in $(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null || true); do
            geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null || true)
            if { [ "$width" = any ] || echo "$geometry" | grep -qx "WIDTH=$width"; } &&
                { [ "$height" = any ] || echo "$geometry" | grep -qx "HEIGHT=$height"; }; then
                found=$id
                # A moment for it to be drawn and to take input.
                sleep 0.5
                return 0
            fi
        done
        if [ $# -gt 0 ] && [ $tries -gt 0 ] && [ $((tries % 10)) -eq 0 ]; then
            "$@" || true
        fi
        sleep 0.5
        tries=$((tries + 1))
    done
    echo "FAIL: no visible window \"$title\" of ${width}x$height within 60 s; the windows shown:"
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
        echo "  \"$(xdotool getwindowname "$id")\" $(xdotool getwindowgeometry --shell "$id" | grep -E '^(WIDTH|HEIGHT)=' | tr '\n' ' ')"
    done
    echo "tarvello.exe said:"
    cat "$work/tarvello.log"
    backtraces
    screenshot failed
    exit 1
}

# The steps a user takes: Enter on the greeting's OK, and a click on the settings' OK (Enter
# presses nothing there), at the middle of the button's place in the layout.
press_enter() { xdotool windowfocus --sync "$greeting" && xdotool key Return; }
click_ok() {
    # No --sync: xdotool would wait for ever for a move when the pointer is already there.
    xdotool mousemove --window "$settings" "$(pixels $((2490 + 1095 / 2)))" "$(pixels $((4455 + 375 / 2)))" &&
        sleep 0.2 && xdotool click 1
}

# The greeting: a message box titled Tarvello, sized to its text; the main window is not
# shown until the first run's setup is done.
await Tarvello any any
greeting=$found
screenshot greeting
press_enter

# The settings dialog (6150 x 4920 twips), then the main window (4680 x 3495 twips).
await Settings 6150 4920 press_enter
settings=$found
screenshot settings
click_ok
await Tarvello 4680 3495 click_ok
echo "tarvello.exe shows its main window \"$(xdotool getwindowname "$found")\" (X window $found)"
[ -f "$folder/VGB-DOS.CFG" ] || { echo "FAIL: the settings' OK wrote no VGB-DOS.CFG beside tarvello.exe"; exit 1; }
echo "The settings' OK wrote $(wc -l <"$folder/VGB-DOS.CFG") lines of VGB-DOS.CFG beside tarvello.exe"
screenshot main

[ "$starts" -gt 0 ] || exit 0
# The program ended, and started again and again while every processor it may use is kept busy.
end_tarvello() {
    kill "$tarvello" 2>/dev/null || true
    wait "$tarvello" 2>/dev/null || true
    tries=0
    while xdotool search --onlyvisible --name '^Tarvello$' >/dev/null 2>&1 && [ $tries -lt 100 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
}
end_tarvello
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
    end_tarvello
    n=$((n + 1))
done
echo "tarvello.exe showed its main window at each of $starts starts under load on $processors processors"
