#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a Release tree (build-bench/) and runs the benchmarks; each prints its figure
# against a floor measured in the same run. The start-up and memory figures run under a virtual
# X display (xvfb-run) when one can be had, else on Qt's offscreen platform; the rest offscreen.
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages $BUILD_PACKAGES $RUN_PACKAGES xvfb xauth

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
cmake --preset bench
cmake --build build-bench --parallel "$jobs"

bench=build-bench/bench
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores"
QT_QPA_PLATFORM=offscreen "$bench/bench_file_list"
QT_QPA_PLATFORM=offscreen "$bench/bench_folder_list"
if command -v xvfb-run >/dev/null 2>&1; then
    env -u QT_QPA_PLATFORM xvfb-run -a "$bench/bench_start"
else
    QT_QPA_PLATFORM=offscreen "$bench/bench_start"
fi
QT_QPA_PLATFORM=offscreen "$bench/bench_launch"
QT_QPA_PLATFORM=offscreen "$bench/bench_settings"
"$bench/bench_dos_name"
bench/many_mounts.sh "$bench"
if ls build-windows/package/Tarvello-*-windows-x86_64.zip >/dev/null 2>&1; then
    bench/wine_starts.sh
fi
