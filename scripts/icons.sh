#!/usr/bin/env bash
# Renders the window icons (ui/icons/qor-N.png) from packaging/qor.svg, so
# that the program needs no SVG support at run time, and the Windows icon
# (ui/icons/qor.ico) with all of them. Run after changing the drawing and
# commit the pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh icons
pictures=()
for size in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" packaging/qor.svg -o "ui/icons/qor-$size.png"
    pictures+=("ui/icons/qor-$size.png")
done
convert "${pictures[@]}" ui/icons/qor.ico
