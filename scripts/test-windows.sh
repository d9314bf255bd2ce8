#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds Tarvello and its tests for 64-bit Windows with MinGW-w64 and runs the tests under
# Wine: windows on Qt's offscreen platform, the package's tarvello.exe on the real Windows
# platform under a virtual X display. Qt for Windows is built once into a cache outside the
# clone (scripts/windows_qt.sh). The build goes to build-windows/, or to the folder given.
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
. scripts/windows_qt.sh
[ -z "${TARVELLO_SCREENSHOTS:-}" ] || WINDOWS_PACKAGES="$WINDOWS_PACKAGES $WINDOWS_SCREENSHOT_PACKAGES"
# shellcheck disable=SC2086
ensure_packages $BUILD_PACKAGES $WINDOWS_PACKAGES $CACHE_PACKAGES
use_compiler_cache

jobs=$(nproc 2>/dev/null || echo 2)
build=${1:-build-windows}
mkdir -p "$build"
build=$(cd "$build" && pwd)

qt=$(windows_qt)
echo "Qt for Windows: $qt"

# The windows preset of CMakePresets.json, in the build folder given.
# shellcheck disable=SC2086
TARVELLO_WINDOWS_QT=$qt cmake --preset windows -B "$build" $compiler_cache
cmake --build "$build" --parallel "$jobs"

# The tests share one Wine prefix in the build tree; its wineserver is ended however ctest ends.
trap 'WINEPREFIX="$build/wine-prefix" /usr/lib/wine/wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
ctest --test-dir "$build" --output-on-failure --parallel "$jobs"
echo "All Windows tests passed; the package is in $build/package/."
