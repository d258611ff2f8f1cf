#!/usr/bin/env bash
# Everything needed to try VolGauge: installs what is missing, builds, and runs it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh build
# VOLGAUGE.EXE, where the cross compiler could be installed (scripts/try-windows.sh starts it under Wine).
if command -v x86_64-w64-mingw32-g++-posix > /dev/null; then
  scripts/build.sh build-windows
  echo "VOLGAUGE.EXE is build-windows/platform/windows/VOLGAUGE.EXE; scripts/try-windows.sh starts it under Wine."
fi
# volgauge.html, where clang, lld and binaryen could be installed.
if command -v clang++ > /dev/null && command -v wasm-ld > /dev/null && command -v wasm-opt > /dev/null; then
  scripts/build.sh build-web
  echo "volgauge.html is build-web/platform/web/volgauge.html: open it in a browser."
fi
mkdir -p out
# A sample PC: VGA, one diskette drive A: (empty), a hard disk C: and a missing D:.
build/volgauge-sim --adapter vga --equipment 0x0001 \
  --drive A=notready --drive C=42991616,12156928 --drive D=notready \
  --keys "a d Esc" --screens out/sample --sound out/sample-sound.txt
screens=$(ls out/sample-*.png | sort -V | tr '\n' ' ')
echo "The sample run's screens are ${screens% }; its sound is out/sample-sound.txt."
# VolGauge itself, in a window on this machine's drives (its VOLGAUGE.DOC lies beside it),
# where there is a display to show it on.
has_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo > /dev/null 2>&1; then return 0; fi
  local wayland=${WAYLAND_DISPLAY:-wayland-0}
  [[ "$wayland" == /* ]] || wayland=${XDG_RUNTIME_DIR:-/nonexistent}/$wayland
  [ -S "$wayland" ]
}
if ! has_display; then
  echo "The set-up is done. There is no display here (no X display in DISPLAY that answers, no"
  echo "Wayland display), so VolGauge does not start in a window; the sample run above shows what"
  echo "it draws. On a desktop, build/platform/linux/volgauge starts it."
  exit 0
fi
echo "Starting VolGauge: press a drive letter, Esc quits."
PATH="$PWD/build/platform/linux:$PATH" exec build/platform/linux/volgauge
