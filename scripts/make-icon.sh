#!/usr/bin/env bash
# Draws the Windows program's icon, data/icons/quorrin.ico, from the project's vector drawing
# data/icons/quorrin.svg: one picture for each size Windows asks for (16, 24, 32, 48, 64 and 256
# pixels; the largest stored as PNG, as Windows keeps it). The .ico is committed, so that building
# needs no image tools; run this again after changing the drawing.
# Needs librsvg2-bin (rsvg-convert) and icoutils (icotool) from Debian.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in rsvg-convert:librsvg2-bin icotool:icoutils; do
  if ! command -v "${tool%%:*}" >/dev/null; then
    echo "scripts/make-icon.sh: ${tool%%:*} is missing (apt-get install ${tool#*:})" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 24 32 48 64 256; do
  rsvg-convert -w "$size" -h "$size" -f png -o "$work/$size.png" data/icons/quorrin.svg
done
icotool -c -o "$work/quorrin.ico" "$work/16.png" "$work/24.png" "$work/32.png" "$work/48.png" "$work/64.png" \
  -r "$work/256.png"
mv "$work/quorrin.ico" data/icons/quorrin.ico
icotool -l data/icons/quorrin.ico
