#!/bin/sh
# Starts the package's tarvello.exe as a user would: unpacked from its .zip into an empty
# folder, under Wine in a fresh prefix with nothing else on its DLL path, on Qt's real Windows
# platform, on a virtual X display; passes when its window shows, by its title "Tarvello".
#   check_package.sh ZIP TEXT [SCREENSHOT]   (TEXT: the Tarvello.txt the package must hold)
# Everything it makes is in one temporary folder, and everything it starts is ended.
set -eu
zip=$1
text=$2
screenshot=${3:-}
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver
for tool in Xvfb xdotool "$wine"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 0
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvello-package.XXXXXX")
xvfb=""
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH WINEDLLPATH
finish() {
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
program="$work/unpacked/Tarvello/tarvello.exe"
[ -f "$program" ] || { echo "FAIL: the package holds no Tarvello/tarvello.exe"; exit 1; }
cmp -s "$text" "$work/unpacked/Tarvello/Tarvello.txt" || { echo "FAIL: Tarvello.txt is not beside tarvello.exe"; exit 1; }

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
(cd "$work/unpacked/Tarvello" && exec "$wine" "$program") </dev/null >"$work/tarvello.log" 2>&1 &

found=""
tries=0
while [ -z "$found" ] && [ $tries -lt 120 ]; do
    sleep 0.5
    tries=$((tries + 1))
    found=$(xdotool search --onlyvisible --name '^Tarvello$' 2>/dev/null | head -n 1 || true)
done
if [ -z "$found" ]; then
    echo "FAIL: no visible window titled Tarvello within 60 s; tarvello.exe said:"
    cat "$work/tarvello.log"
    exit 1
fi
echo "tarvello.exe shows its window \"$(xdotool getwindowname "$found")\" (X window $found)"
if [ -n "$screenshot" ] && command -v import >/dev/null 2>&1; then
    sleep 1
    import -window root "$screenshot" && echo "Screenshot: $screenshot"
fi
