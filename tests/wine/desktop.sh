# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What the checks of the Windows package and installer share, sourced by them: a fresh Wine
# prefix on a virtual X display of its own, both ended on exit, and the steps a user takes on
# tarvello.exe's windows, found by their titles and sizes (xdotool). desktop_start NAME makes
# the temporary folder $work (tarvello-NAME.XXXXXX), the prefix in it, and the display.
# With TARVELLO_SCREENSHOTS=<folder> set, screenshot keeps the screen there (xwd, netpbm).
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver
shots=${TARVELLO_SCREENSHOTS:-}
xvfb=""
work=""
busy=""

desktop_start() {
    shot_prefix=$1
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
    work=$(mktemp -d "${TMPDIR:-/tmp}/tarvello-$1.XXXXXX")
    export WINEPREFIX="$work/prefix"
    export WINEDEBUG=-all
    # No .NET and no HTML engine; and no menu entries or icons made for the user's own desktop
    # from what the installer puts into the Start menu (winemenubuilder).
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    # What Wine and the display keep in the user's own folders (Mesa's shader cache, for one),
    # and the wineserver's folder of its socket, go into the temporary folder too.
    export HOME="$work/home" TMPDIR="$work"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
    unset WINEPATH WINEDLLPATH
    trap desktop_finish EXIT
    trap 'exit 1' INT TERM
    mkdir -p "$WINEPREFIX" "$HOME"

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
}

desktop_finish() {
    for pid in $busy; do kill "$pid" 2>/dev/null || true; done
    "$server" -k </dev/null >/dev/null 2>&1 || true
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    [ -z "$work" ] || rm -rf "$work"
}

# Keeps the whole screen as $shots/<prefix>-NAME.png, when screenshots are asked for.
screenshot() {
    [ -n "$shots" ] || return 0
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shots/$shot_prefix-$1.png"
    echo "Screenshot: $shots/$shot_prefix-$1.png"
}

# Without a window manager Wine's X window is the client area alone, so its size in pixels is
# the layout's in twips at 15 twips a pixel (96 dpi).
pixels() { echo $(($1 / 15)); }

# Sets $found to the visible window titled TITLE of the client size WIDTH x HEIGHT (twips, or
# "any"), waiting up to 60 s for it; while it is not there, runs the command after the size (the
# step that should bring it) every 5 s, so that a key or click that came too early is given again.
# $log is the program's output, shown when the window does not come.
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
    cat "$log"
    backtraces
    screenshot failed
    exit 1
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

# The steps a user takes: Enter on the greeting's OK, and a click on the settings' OK (Enter
# presses nothing there), at the middle of the button's place in the layout.
press_enter() { xdotool windowfocus --sync "$greeting" && xdotool key Return; }
click_ok() {
    # No --sync: xdotool would wait for ever for a move when the pointer is already there.
    xdotool mousemove --window "$settings" "$(pixels $((2490 + 1095 / 2)))" "$(pixels $((4455 + 375 / 2)))" &&
        sleep 0.2 && xdotool click 1
}

# A first run, from the greeting through the settings dialog (6150 x 4920 twips) to the main
# window (4680 x 3495 twips), whose X window is then $found.
first_run() {
    # The greeting: a message box titled Tarvello, sized to its text; the main window is not
    # shown until the first run's setup is done.
    await Tarvello any any
    greeting=$found
    screenshot greeting
    press_enter
    await Settings 6150 4920 press_enter
    settings=$found
    screenshot settings
    click_ok
    await Tarvello 4680 3495 click_ok
    echo "tarvello.exe shows its main window \"$(xdotool getwindowname "$found")\" (X window $found)"
}

# Ends the program started as PID (the Wine process itself, whose SIGTERM Wine takes for its
# own), and waits for its windows to go.
end_program() {
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    tries=0
    while [ -n "$(xdotool search --onlyvisible --name '.' 2>/dev/null || true)" ] && [ $tries -lt 100 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
}
