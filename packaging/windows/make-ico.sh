#!/usr/bin/env bash
# Makes packaging/windows/volgauge.ico, the program's icon as Windows shows it, from the
# SVG of the Linux package (Debian's rsvg-convert and icotool): packaging/windows/make-ico.sh.
# The result is committed, so that a build needs neither tool; run this after a change to
# the SVG. The sizes are those Explorer and the taskbar ask for at 100 to 200 per cent.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
svg=$here/../linux/volgauge.svg
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
pngs=()
for size in 16 20 24 32 40 48 64 256; do
  rsvg-convert -w $size -h $size "$svg" -o "$scratch/$size.png"
  pngs+=("$scratch/$size.png")
done
# The small sizes as plain bitmaps (every Windows reads them), 256 as PNG inside the icon.
icotool -c -o "$here/volgauge.ico" "${pngs[@]:0:7}" -r "$scratch/256.png"
