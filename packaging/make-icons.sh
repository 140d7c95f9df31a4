#!/usr/bin/env bash
# Renders the application icon at the hicolor theme's fixed sizes from its SVG. The build
# installs the committed PNGs; after changing the SVG run this (needs librsvg2-bin), look at
# the pictures and commit them with it.
set -euo pipefail
cd "$(dirname "$0")/icons"
name=org.vornapp.VornApp
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --output "$name-$size.png" "$name.svg"
done
