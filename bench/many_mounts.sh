#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The drive list with many mounts: Tarvello's start (bench_tarvello_start, which ends at its first
# idle moment after the main window is shown) in a mount namespace of its own holding 5,000,
# 10,000 and 20,000 small tmpfs mounts, each a drive of the list, against the same start with none
# added. The cost of a mount should stay about the same as their number grows (target: the cost
# per mount at 20,000 at most 1.5x the cost at 5,000). Needs root (the mounts live and die with
# the namespace, so nothing is left behind).
#   bench/many_mounts.sh [build-bench/bench]
set -eu
bench=${1:-build-bench/bench}
program=$(cd "$(dirname "$bench/bench_tarvello_start")" && pwd)/bench_tarvello_start
if [ "$(id -u)" != 0 ] || ! command -v unshare >/dev/null 2>&1; then
    echo "many_mounts: skipped, it needs root and unshare (util-linux) for a mount namespace"
    exit 0
fi
[ -x "$program" ] || { echo "many_mounts: $program is not built"; exit 1; }

if [ "${TARVELLO_MOUNTS_INSIDE:-}" != 1 ]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/tarvello-mounts.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$work/config/Tarvello" "$work/roms"
    printf '[settings]\n1sttime=0\nLastDir=%s\n' "$work/roms" >"$work/config/Tarvello/Tarvello.ini"
    result=""
    for count in 0 5000 10000 20000; do
        ms=$(TARVELLO_MOUNTS_INSIDE=1 unshare -m "$0" "$bench" "$work" "$count")
        echo "$count mounts: $ms ms to the window shown and idle (median of 3)"
        result="$result $count:$ms"
    done
    echo "$result" | awk '{
        for (i = 1; i <= NF; i++) { split($i, f, ":"); ms[f[1]] = f[2] }
        at5 = (ms[5000] - ms[0]) / 5000; at20 = (ms[20000] - ms[0]) / 20000
        ratio = at5 > 0 ? at20 / at5 : 0
        printf "per 1,000 mounts: %.1f ms at 5,000, %.1f ms at 20,000: %.2fx (target <= 1.5x) %s\n",
            at5 * 1000, at20 * 1000, ratio, ratio <= 1.5 ? "ok" : "TOO SLOW"
    }'
    exit 0
fi

# Inside the namespace: the mounts, then three starts.
work=$2
count=$3
mount --make-rprivate /
base="$work/mounts"
mkdir -p "$base"
mount -t tmpfs none "$base"
i=0
while [ "$i" -lt "$count" ]; do
    mkdir "$base/m$i"
    mount -t tmpfs -o size=4k none "$base/m$i"
    i=$((i + 1))
done
times=""
for run in 1 2 3; do
    started=$(date +%s%N)
    XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen "$program" >/dev/null 2>&1 || true
    ended=$(date +%s%N)
    times="$times $(((ended - started) / 1000000))"
    : "$run"
done
echo "$times" | tr ' ' '\n' | grep . | sort -n | sed -n 2p
