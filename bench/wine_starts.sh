#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Twenty starts of the Windows package's tarvello.exe under Wine, each to its main window, while
# busy loops (two a processor) take the two processors that Wine and its server run on
# (tests/wine/check_package.sh with a number of starts), after the first run's setup. Prints each
# start's time, the median and the slowest, against a few seconds (target: every start within
# 5 s). Needs the cross-build's package (./scripts/test-windows.sh makes it).
#   bench/wine_starts.sh [package.zip] [starts]
set -eu
cd "$(dirname "$0")/.."
zip=${1:-$(ls build-windows/package/Tarvello-*-windows-x86_64.zip 2>/dev/null | head -n 1)}
starts=${2:-20}
[ -n "$zip" ] && [ -f "$zip" ] || { echo "wine_starts: no Windows package; ./scripts/test-windows.sh makes it"; exit 1; }
zip=$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")
log=$(mktemp "${TMPDIR:-/tmp}/tarvello-wine-starts.XXXXXX")
trap 'rm -f "$log"' EXIT
if ! sh tests/wine/check_package.sh "$zip" "$PWD/data/Tarvello.txt" "$starts" >"$log" 2>&1; then
    cat "$log"
    echo "wine_starts: a start failed (above)"
    exit 1
fi
grep -E '^(start|SKIP)' "$log" || true
grep -E '^start [0-9]+ of' "$log" | sed 's/.* after \([0-9]*\) ms/\1/' | sort -n | awk -v starts="$starts" '
    { ms[NR] = $1 }
    END {
        if (NR != starts) { printf "wine_starts: %d of %d starts timed\n", NR, starts; exit 1 }
        median = ms[int((NR + 1) / 2)]; slowest = ms[NR]
        printf "%d starts under load: median %d ms, slowest %d ms (target: each <= 5000 ms) %s\n",
            NR, median, slowest, slowest <= 5000 ? "ok" : "MISSED"
    }'
