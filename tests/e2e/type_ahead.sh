#!/usr/bin/env bash
# Keys typed faster than passes run, as a person flooding the keyboard does:
# 200 keys typed ahead and then Esc end volgauge within the 15 passes a PC's
# keyboard buffer holds, Esc included even though it comes to a full buffer;
# a key held down runs one pass after another, and once it is let go at most
# the pass under way is finished before Esc ends the program.
# Passes are counted by their missing-disk beeps in the sound that SDL's disk
# driver captures: X: is no drive, and each beep lasts 100 ms of real time.
# usage: type_ahead.sh VOLGAUGE OUTDIR
set -uo pipefail
VOLGAUGE=$(realpath "$1")
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../lib/checks.sh"
need_tools Xvfb:xvfb xdotool:xdotool python3:python3 bc:bc

start_window_check "$2"
mkdir -p "$ROOT/c"
export VOLGAUGE_DRIVES="C=$ROOT/c" SDL_AUDIODRIVER=disk
unset SDL_VIDEODRIVER

now() { date +%s.%N; }
beeps() { python3 "$HERE/check.py" beeps "$1"; }

# start NAME: volgauge in a focused window; sets APP_PID.
start() {
  mkdir -p "$OUT/$1"
  SDL_DISKAUDIOFILE="$OUT/$1/audio.raw" "$VOLGAUGE" > "$OUT/$1/stdout.txt" 2> "$OUT/$1/stderr.txt" &
  APP_PID=$!
  wait_window "$APP_PID" 10 && return 0
  fail "$1: no window ($(cat "$OUT/$1/stderr.txt"))"
  return 1
}

# finish NAME: waits at most 30 s for the program to end; sets RC (124: it did not).
finish() {
  wait_exit_code "$APP_PID" 30 || RC=124
  APP_PID=""
  [ "$RC" = 0 ] || fail "$1: exit code $RC (124: still running 30 s after Esc)"
}

echo "== 200 keys typed ahead, then Esc"
if start flood; then
  t0=$(now)
  xdotool type --delay 0 "$(printf 'x%.0s' $(seq 1 200))"
  t1=$(now)
  xdotool key Escape
  finish flood
  heard=$(beeps "$OUT/flood/audio.raw")
  # While the keys were typed the program could read one key a beep.
  typing_ms=$(echo "($t1 - $t0) * 1000 / 1" | bc)
  limit=$((15 + 1 + typing_ms / 100))
  echo "typed in $typing_ms ms; $heard passes, at most $limit allowed"
  [ "$RC" = 0 ] && [ "$heard" -ge 1 ] && [ "$heard" -le "$limit" ] &&
    echo "ok: Esc after 200 keys ended the program after $heard passes" ||
    fail "200 keys and Esc: $heard passes (at most $limit)"
fi

echo "== a key held down for 2 s, then Esc"
if start held; then
  xdotool keydown x
  sleep 2  # the hold itself
  xdotool keyup x
  cp "$OUT/held/audio.raw" "$OUT/held/at-release.raw"
  xdotool key Escape
  finish held
  before=$(beeps "$OUT/held/at-release.raw")
  total=$(beeps "$OUT/held/audio.raw")
  after=$((total - before))
  echo "$before passes while held, $after after it was let go"
  # The pass under way at the release, and one whose sound had not reached the file yet.
  [ "$RC" = 0 ] && [ "$before" -ge 2 ] && [ "$after" -le 2 ] &&
    echo "ok: the held key ran passes one at a time and queued none" ||
    fail "held key: $before passes while held (auto-repeat gave fewer than 2?), $after after (at most 2)"
fi

end_checks "type-ahead"
