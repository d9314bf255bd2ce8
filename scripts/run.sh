#!/bin/sh
# Installs what is missing, builds Tarvello in build/ and starts it. Without a display it says
# so in one line and ends.
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages $BUILD_PACKAGES $RUN_PACKAGES

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$jobs" --target tarvello
exec build/app/tarvello
