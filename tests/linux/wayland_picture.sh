#!/usr/bin/env bash
# The Wayland picture's tests on a compositor of their own: Weston's X11
# backend on a private Xvfb (SDL's Wayland driver needs the seat that gives).
# usage: wayland_picture.sh TEST-PROGRAM OUTDIR
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../lib/checks.sh"
need_tools weston:weston Xvfb:xvfb xdotool:xdotool
TESTS=$(realpath "$1") OUT=$(realpath -m "$2")
rm -rf "$OUT" && mkdir -p "$OUT"
RUN=$(mktemp -d) WESTON=""
cleanup() {
  [ -n "$WESTON" ] && kill "$WESTON" 2>/dev/null && wait "$WESTON" 2>/dev/null
  stop_private_xvfb
  rm -rf "$RUN"
}
trap cleanup EXIT
chmod 700 "$RUN"
export XDG_RUNTIME_DIR="$RUN"
start_private_xvfb 1024x768x24 || { echo "Xvfb did not start"; exit 1; }
(cd / && exec weston --socket=picture --backend=x11-backend.so --use-pixman --shell=kiosk-shell.so \
   --width=640 --height=480 --log="$OUT/weston.log" > /dev/null 2>&1) &
WESTON=$!
wait_until 20 "Weston up" test -S "$RUN/picture" || exit 1
# Under the sanitizers: SDL, D-Bus and the GL drivers SDL loads keep memory of
# their own past SDL_Quit, which is theirs to keep (the program itself ends
# without a leak check, as it ends at once).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
WAYLAND_DISPLAY=picture "$TESTS"
