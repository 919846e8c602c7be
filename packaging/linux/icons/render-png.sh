#!/usr/bin/env bash
# Renders the PNG icons beside this script from piltrane.svg at the hicolor theme's sizes. Run it after
# changing the drawing and commit the PNGs with it; the build only installs them (needs librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "hicolor/${size}x${size}"
    rsvg-convert -w "$size" -h "$size" piltrane.svg -o "hicolor/${size}x${size}/piltrane.png"
done
