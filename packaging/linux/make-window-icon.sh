#!/usr/bin/env bash
# Makes packaging/linux/volgauge-64.bmp, the picture the Linux window hands the window
# manager as its icon, from the SVG (rsvg-convert and ImageMagick's convert):
# packaging/linux/make-window-icon.sh. A 32-bit BMP with alpha, as SDL reads it without a
# picture library; the result is committed, so that a build needs neither tool. Run this
# after a change to the SVG. At 64 px it is sharp in title bars, task bars and window
# switchers, and small enough for the window's property.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
rsvg-convert -w 64 -h 64 "$here/volgauge.svg" -o "$scratch/64.png"
convert "$scratch/64.png" -define bmp:format=bmp4 "$here/volgauge-64.bmp"
