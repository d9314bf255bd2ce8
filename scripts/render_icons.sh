#!/bin/sh
# Renders the program's icon, data/icons/tarvello.svg, into the PNG sizes that the windows and
# the desktop use (data/icons/hicolor/<size>x<size>/apps/tarvello.png). The PNGs are kept in the
# repository, so only a change of the drawing needs this script; the build itself does not.
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages librsvg2-bin

for size in 16 32 48 64 128 256; do
    folder="data/icons/hicolor/${size}x${size}/apps"
    mkdir -p "$folder"
    rsvg-convert --width "$size" --height "$size" --output "$folder/tarvello.png" data/icons/tarvello.svg
done
echo "Rendered data/icons/hicolor/*/apps/tarvello.png"
