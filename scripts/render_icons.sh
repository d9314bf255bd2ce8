#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Tarvello developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the program's icon, data/icons/tarvello.svg, into the PNG sizes that the windows and
# the desktop use (data/icons/hicolor/<size>x<size>/apps/tarvello.png), and puts the same PNGs
# into the Windows icon file that tarvello.exe carries (data/icons/tarvello.ico). Both are kept
# in the repository, so only a change of the drawing needs this script; the build does not.
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages librsvg2-bin imagemagick

for size in 16 32 48 64 128 256; do
    folder="data/icons/hicolor/${size}x${size}/apps"
    mkdir -p "$folder"
    rsvg-convert --width "$size" --height "$size" --output "$folder/tarvello.png" data/icons/tarvello.svg
done
convert data/icons/hicolor/16x16/apps/tarvello.png data/icons/hicolor/32x32/apps/tarvello.png \
    data/icons/hicolor/48x48/apps/tarvello.png data/icons/hicolor/64x64/apps/tarvello.png \
    data/icons/hicolor/128x128/apps/tarvello.png data/icons/hicolor/256x256/apps/tarvello.png \
    data/icons/tarvello.ico
echo "Rendered data/icons/hicolor/*/apps/tarvello.png and data/icons/tarvello.ico"
