#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The launch (bench_launch) under a load pinned to the cores it runs on, so that the figures of
# several trees compare under the same load: busy shell loops on each of those cores (or loops of
# short processes), the benchmark pinned to the same cores, the trees' runs taken in turn; then
# each tree's median click and floor. Another load on the machine still shows, less so.
#   bench/launch_under_load.sh [bench folder ...]     (default: build-bench/bench)
# Set CORES (default 8-11), LOOPS a core (default 1; 0 for none), LOAD (busy or processes) and
# RUNS (default 10).
set -eu
cores=${CORES:-8-11}
loops=${LOOPS:-1}
load=${LOAD:-busy}
runs=${RUNS:-10}
[ $# -gt 0 ] || set -- build-bench/bench
command -v taskset >/dev/null 2>&1 || { echo "launch_under_load: needs taskset (util-linux)"; exit 1; }
for bench in "$@"; do
    [ -x "$bench/bench_launch" ] || { echo "launch_under_load: $bench/bench_launch is not built"; exit 1; }
done

# The cores one by one: "8-11,13" is 8 9 10 11 13.
list=$(echo "$cores" | tr ',' '\n' | while IFS=- read -r first last; do seq "$first" "${last:-$first}"; done)
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvello-load.XXXXXX")
pids=""
stop() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 1' INT TERM
for core in $list; do
    n=0
    while [ "$n" -lt "$loops" ]; do
        case "$load" in
        busy) taskset -c "$core" sh -c 'while :; do :; done' & ;;
        processes) taskset -c "$core" sh -c 'while :; do /bin/true; done' & ;;
        *) echo "launch_under_load: LOAD is busy or processes"; exit 2 ;;
        esac
        pids="$pids $!"
        n=$((n + 1))
    done
done
sleep 1

echo "$(date -u '+%Y-%m-%d %H:%M UTC'): $loops $load loop(s) on each of cores $cores, $runs runs each"
run=1
while [ "$run" -le "$runs" ]; do
    i=0
    for bench in "$@"; do
        i=$((i + 1))
        # The figures of the verdict line: the click's median and the floor's.
        QT_QPA_PLATFORM=offscreen taskset -c "$cores" "$bench/bench_launch" 2>/dev/null |
            awk '/^launch, /{for (f = 1; f <= NF; f++) if ($f == "ms") printf "%s ", $(f - 1); print ""}' >>"$work/$i"
    done
    run=$((run + 1))
done
median() {
    sort -n | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
i=0
for bench in "$@"; do
    i=$((i + 1))
    count=$(grep -c . "$work/$i" || true)
    [ "$count" -gt 0 ] || { echo "$bench: no figures"; continue; }
    echo "$bench: launch $(cut -d' ' -f1 "$work/$i" | median) ms, floor $(cut -d' ' -f2 "$work/$i" | median) ms (medians of $count runs)"
done
