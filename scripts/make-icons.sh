#!/usr/bin/env bash
# Renders the application icon's PNG sizes for the hicolor theme from its one source,
# packaging/linux/rerov-ever.svg, into packaging/linux/icons/ (kept in the tree, installed
# by packaging/linux/CMakeLists.txt). Run after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/../packaging/linux"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing: run scripts/install-deps.sh" >&2; exit 1; }
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "icons/${size}x${size}"
  rsvg-convert --width "$size" --height "$size" --format png rerov-ever.svg \
    --output "icons/${size}x${size}/rerov-ever.png"
done
echo "icons written to $PWD/icons"
