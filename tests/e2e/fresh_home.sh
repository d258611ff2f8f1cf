#!/usr/bin/env bash
# A run leaves no file behind: with a fresh HOME and a temporary folder of its
# own (TMPDIR), with no runtime folder or an empty one, and the sound going
# wherever SDL finds it (no sound server runs here, so the sound libraries try
# every way they know), a drive's pass with its clicks and Esc leave HOME, the
# temporary folder and the runtime folder as empty as they were.
# usage: fresh_home.sh VOLGAUGE OUTDIR
set -uo pipefail
VOLGAUGE=$(realpath "$1")
OUT=$(realpath -m "$2")
HERE=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
. "$HERE/private_xvfb.sh"
rm -rf "$OUT" && mkdir -p "$OUT"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

ROOT=$(mktemp -d)
XVFB="" APP_PID=""
trap '[ -n "$APP_PID" ] && kill -KILL "$APP_PID" 2>/dev/null; [ -n "$XVFB" ] && kill "$XVFB" && wait "$XVFB"; rm -rf "$ROOT"' EXIT
start_private_xvfb 1024x768x24 "$ROOT/display" || { echo "FAIL: Xvfb did not start"; exit 1; }
mkdir -p "$ROOT/c" "$ROOT/d"

# run NAME RUNTIME-FOLDER ("" for none): a pass of D: and Esc; fails on what is left.
run() {
  local name=$1 runtime=$2 home="$ROOT/$1/home" tmp="$ROOT/$1/tmp"
  mkdir -p "$OUT/$name" "$home" "$tmp"
  [ -n "$runtime" ] && mkdir -p "$runtime" && chmod 700 "$runtime"
  local settings=(HOME="$home" TMPDIR="$tmp" VOLGAUGE_DRIVES="C=$ROOT/c;D=$ROOT/d")
  [ -n "$runtime" ] && settings+=(XDG_RUNTIME_DIR="$runtime")
  env -u XDG_RUNTIME_DIR -u PULSE_SERVER -u PULSE_RUNTIME_PATH -u SDL_AUDIODRIVER -u SDL_VIDEODRIVER \
    "${settings[@]}" "$VOLGAUGE" > "$OUT/$name/stdout.txt" 2> "$OUT/$name/stderr.txt" &
  APP_PID=$!
  local wid="" title=""
  for _ in $(seq 1 500); do
    kill -0 "$APP_PID" 2>/dev/null || break
    wid=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | tail -1)
    if [ -n "$wid" ]; then
      [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ] && break
      xdotool windowfocus "$wid" 2>/dev/null  # no window manager: focus it ourselves
    fi
    sleep 0.02
  done
  [ -n "$wid" ] || fail "$name: no window ($(cat "$OUT/$name/stderr.txt"))"
  if [ -n "$wid" ]; then
    xdotool key d
    for _ in $(seq 1 500); do
      title=$(xdotool getwindowname "$wid" 2>/dev/null)
      case $title in "VolGauge - D:"*) break ;; esac
      sleep 0.02
    done
    case $title in "VolGauge - D:"*) ;; *) fail "$name: D:'s pass did not show (title '$title')" ;; esac
    xdotool key Escape
  fi
  for _ in $(seq 1 500); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.02; done
  kill -0 "$APP_PID" 2>/dev/null && { fail "$name: still running 10 s after Esc"; kill -KILL "$APP_PID"; }
  wait "$APP_PID"
  local rc=$?
  APP_PID=""
  [ "$rc" = 0 ] || fail "$name: exit code $rc ($(head -3 "$OUT/$name/stderr.txt"))"
  local left
  left=$(find "$home" "$tmp" ${runtime:+"$runtime"} "$ROOT/c" "$ROOT/d" -mindepth 1 2>/dev/null)
  [ -z "$left" ] && echo "ok: $name: nothing left behind" || fail "$name: left behind:"$'\n'"$left"
}

run no-runtime-folder ""
run empty-runtime-folder "$ROOT/empty-runtime-folder/runtime"

[ "$failures" = 0 ] && echo "all fresh-home checks passed" || echo "$failures fresh-home check(s) failed"
[ "$failures" = 0 ]
