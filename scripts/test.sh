#!/bin/sh
# Installs what is missing, then builds Tarvello and runs every test twice: in a plain build,
# and in a build with AddressSanitizer and UndefinedBehaviorSanitizer. Needs no display.
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages $BUILD_PACKAGES $TEST_PACKAGES

jobs=$(nproc 2>/dev/null || echo 2)

run_suite() {
    dir=$1
    shift
    cmake -S . -B "$dir" -DTARVELLO_WERROR=ON "$@"
    cmake --build "$dir" --parallel "$jobs"
    ctest --test-dir "$dir" --output-on-failure --parallel "$jobs"
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTARVELLO_SANITIZE=ON
echo "All tests passed."
