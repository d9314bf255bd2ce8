#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Tarvello in build/ (the program and the files beside it,
# Tarvello.txt among them) and starts it, passing on its arguments (a cartridge, --help).
# Without a display it says so in one line and ends.
set -eu
started_in=$(pwd)
cd "$(dirname "$0")/.."
project=$(pwd)
. scripts/packages.sh
ensure_packages $BUILD_PACKAGES $RUN_PACKAGES

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$jobs" --target tarvello tarvello_program_files
# A cartridge's path is taken from the folder the script was started in.
cd "$started_in"
exec "$project/build/app/tarvello" "$@"
