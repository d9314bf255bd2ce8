#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, checks the C++ files' layout (scripts/check-format.sh), then builds
# Tarvello and runs every test: in a plain build, in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, and in a cross-build for Windows run under Wine
# (scripts/test-windows.sh). Needs no display. Name parts to run only those:
# ./scripts/test.sh format plain sanitize windows
set -eu
cd "$(dirname "$0")/.."
parts=${*:-format plain sanitize windows}
for part in $parts; do
    case "$part" in
    format | plain | sanitize | windows) ;;
    *)
        echo "Unknown part: $part (the parts are format, plain, sanitize and windows)" >&2
        exit 2
        ;;
    esac
done
. scripts/packages.sh
. scripts/cache.sh
# shellcheck disable=SC2086
ensure_packages $BUILD_PACKAGES $RUN_PACKAGES $TEST_PACKAGES $CACHE_PACKAGES
use_compiler_cache

jobs=$(nproc 2>/dev/null || echo 2)

# Each build is a preset of CMakePresets.json: plain in build/, sanitize in build-sanitize/.
run_suite() {
    preset=$1
    dir=$2
    # shellcheck disable=SC2086
    cmake --preset "$preset" $compiler_cache
    cmake --build "$dir" --parallel "$jobs"
    # Twice the cores: a test counts as two processors but for the volume tests, which mostly wait
    # (tests/CMakeLists.txt), so no more work runs at a time than there are cores.
    ctest --test-dir "$dir" --output-on-failure --parallel "$((jobs * 2))"
}

for part in $parts; do
    case "$part" in
    format) ./scripts/check-format.sh ;;
    plain) run_suite plain build ;;
    sanitize) run_suite sanitize build-sanitize ;;
    windows) ./scripts/test-windows.sh build-windows ;;
    esac
done
echo "All tests passed ($parts)."
