#!/usr/bin/env bash
# The window at sizes and on displays it was not made for: a video driver that
# shows no window is no display; a window pulled far beyond the screen is asked
# back within it, so that memory and time stay what the screen needs; Alt+Enter
# on an X server without a window manager (kiosks, remote sessions) gives a
# picture that fits the window's real size after every toggle, and its Enter
# never reaches the program.
# usage: window_sizes.sh VOLGAUGE VOLGAUGE-SIM OUTDIR
set -uo pipefail
VOLGAUGE=$(realpath "$1") SIM=$(realpath "$2") OUT=$(realpath -m "$3")
HERE=$(cd "$(dirname "$0")" && pwd)
CHECK="$HERE/check.py"
. "$HERE/../lib/checks.sh"
need_tools Xvfb:xvfb xdotool:xdotool import:imagemagick python3:python3
rm -rf "$OUT" && mkdir -p "$OUT"

ROOT=$(mktemp -d) XVFB="" APP=""
cleanup() {
  [ -n "$APP" ] && kill -KILL "$APP" 2>/dev/null
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null && wait "$XVFB" 2>/dev/null
  cd /
  unmount_drives "$ROOT/c"
  rm -rf "$ROOT"
}
trap cleanup EXIT
mkdir -p "$ROOT/c"
mount -t tmpfs -o size=4m vgc "$ROOT/c" 2>/dev/null || echo "drives: a temporary folder (no permission to mount)"
C=$(python3 -c 'import os,sys; s=os.statvfs(sys.argv[1]); print(f"{s.f_blocks*s.f_frsize},{s.f_bavail*s.f_frsize}")' "$ROOT/c")
export VOLGAUGE_DRIVES="C=$ROOT/c"
"$SIM" --drive "C=$C" --cwd 'C:\' --keys "Esc" --screens "$OUT/sim" 2> "$OUT/sim.txt"
cd "$ROOT/c"
export SDL_AUDIODRIVER=dummy

echo "== a video driver that shows no window is no display"
for driver in dummy offscreen; do
  SDL_VIDEODRIVER=$driver timeout 10 "$VOLGAUGE" > "$OUT/$driver.out" 2> "$OUT/$driver.err" < /dev/null
  rc=$?
  [ $rc = 1 ] && ok "SDL_VIDEODRIVER=$driver: exit code 1" || fail "SDL_VIDEODRIVER=$driver: exit code $rc, expected 1"
  grep -qx "Graphics Error:  Graphics hardware not detected" "$OUT/$driver.err" &&
    ok "SDL_VIDEODRIVER=$driver: the Graphics Error line" ||
    fail "SDL_VIDEODRIVER=$driver: printed '$(head -c 200 "$OUT/$driver.err")'"
done

start_private_xvfb 1280x1024x24 "$ROOT/display" || { echo "Xvfb did not start"; exit 1; }

# wait_for WHAT LIMIT-MS COMMAND...: until COMMAND succeeds, at most LIMIT-MS.
wait_for() {
  local what=$1 limit=$2 start
  shift 2
  start=$(date +%s%N)
  until "$@"; do
    if [ $(( ($(date +%s%N) - start) / 1000000 )) -gt "$limit" ]; then fail "$what: not within $limit ms"; return 1; fi
    sleep 0.02
  done
}
window_id() { WID=$(xdotool search --onlyvisible --pid "$APP" 2>/dev/null | tail -1); [ -n "$WID" ]; }
title_is() { [ "$(xdotool getwindowname "$WID" 2>/dev/null)" = "$1" ]; }
size_is() {  # WxH
  local w="" h=""
  eval "$(xdotool getwindowgeometry --shell "$WID" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=' | sed 's/^/local /')"
  [ "${WIDTH:-}x${HEIGHT:-}" = "$1" ]
}
size_within() {  # W H
  eval "$(xdotool getwindowgeometry --shell "$WID" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=' | sed 's/^/local /')"
  [ -n "${WIDTH:-}" ] && [ "$WIDTH" -le "$1" ] && [ "$HEIGHT" -le "$2" ]
}
ended() { ! kill -0 "$APP" 2>/dev/null || [ "$(awk '{print $3}' "/proc/$APP/stat" 2>/dev/null)" = Z ]; }
TITLE="VolGauge - C: $ROOT/c - 0% used, 100% free"
start_app() {
  "$VOLGAUGE" > "$OUT/$1.out" 2> "$OUT/$1.err" < /dev/null &
  APP=$!
  wait_for "$1: the window" 5000 window_id || return 1
  xdotool windowfocus --sync "$WID" 2>/dev/null
  wait_for "$1: C:'s pass" 5000 title_is "$TITLE"
}
shot_matches() {
  timeout 10 import -window "$WID" "$OUT/$1.png" 2>/dev/null &&
    python3 "$CHECK" screen "$OUT/$1.png" "$OUT/sim-1.png" > /dev/null 2>&1
}
# NAME: the window's picture against the sim's start screen, once it is drawn. A
# capture begun while the window is resized shows the picture before it is drawn
# anew, and on a loaded machine one capture alone can take seconds: the bound is
# one such a machine does not reach.
picture_matches() {
  wait_until 20 "the window's picture $1" shot_matches "$1"
  python3 "$CHECK" screen "$OUT/$1.png" "$OUT/sim-1.png" || failures=$((failures + 1))
}
end_app() {  # NAME
  xdotool key Escape
  wait_for "$1: Esc ends it" 3000 ended
  wait "$APP"
  local rc=$?
  [ $rc = 0 ] && ok "$1: Esc's exit code 0" || fail "$1: exit code $rc"
  APP=""
}
peak_kib() { awk '/VmHWM/ {print $2}' "/proc/$APP/status"; }

echo "== a window pulled far beyond the screen is asked back within it"
start_app normal && normal_peak=$(peak_kib) && end_app normal
if start_app huge; then
  xdotool windowsize "$WID" 8000 8000
  wait_for "the huge window back within the screen" 3000 size_within 1280 1024 &&
    ok "an 8000 x 8000 window is asked back within 1280 x 1024"
  t0=$(date +%s%N)
  xdotool key x  # no such drive: the title is bare
  wait_for "a key's pass in the huge window" 3000 title_is VolGauge
  xdotool key c
  wait_for "a key's pass in the huge window" 3000 title_is "$TITLE"
  t1=$(date +%s%N)
  xdotool windowmove "$WID" 0 0  # all of it on the screen, for the screenshot
  picture_matches huge
  huge_peak=$(peak_kib)
  # A window of the whole screen needs a surface of 5 MiB more than the opening one.
  limit=$((normal_peak + 3 * 1280 * 1024 * 4 / 1024))
  [ "$huge_peak" -le "$limit" ] && ok "peak memory ${huge_peak} KiB (opening size: ${normal_peak} KiB)" ||
    fail "peak memory ${huge_peak} KiB, more than ${limit} KiB (opening size: ${normal_peak} KiB)"
  t2=$(date +%s%N)
  end_app huge
  echo "(in the pulled window: two passes $(( (t1 - t0) / 1000000 )) ms, Esc to the end $(( ($(date +%s%N) - t2) / 1000000 )) ms)"
fi

echo "== Alt+Enter with no window manager"
if start_app alt-enter; then
  picture_matches alt-enter-0
  xdotool key alt+Return
  wait_for "full screen" 3000 size_is 1280x1024 && ok "Alt+Enter: the window covers the screen"
  picture_matches alt-enter-1
  xdotool key alt+Return
  wait_for "back from full screen" 3000 size_is 640x480 && ok "Alt+Enter again: the window's opening size"
  picture_matches alt-enter-2
  # Quick presses with no time between them: an even number leaves it windowed;
  # none is a key of the program's.
  xdotool key --delay 0 alt+Return alt+Return alt+Return alt+Return alt+KP_Enter alt+KP_Enter
  wait_for "windowed after quick presses" 3000 size_is 640x480
  xdotool key alt+Return
  wait_for "full screen after quick presses" 3000 size_is 1280x1024
  picture_matches alt-enter-3
  title_is "$TITLE" && ok "no Enter reached the program (the title still names C:)" ||
    fail "an Enter reached the program: title '$(xdotool getwindowname "$WID")'"
  end_app alt-enter
fi

end_checks "window size"
