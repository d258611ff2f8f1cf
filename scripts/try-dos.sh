#!/usr/bin/env bash
# Builds VOLGAUGE.COM and starts it in DOSBox, in a window:
#   scripts/try-dos.sh [DRIVE-LETTER] [DOSBOX-MACHINE]
# e.g. scripts/try-dos.sh c hercules (machine: vgaonly, ega, cga, hercules, svga_s3, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh dosbox
scripts/build.sh build-dos
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp build-dos/platform/pc/VOLGAUGE.COM "$folder/"
dosbox -noconsole -c "mount c $folder" -c "c:" -c "VOLGAUGE.COM ${1:-c}" -c "exit" \
  -machine "${2:-vgaonly}"
