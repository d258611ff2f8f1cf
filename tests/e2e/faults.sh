#!/usr/bin/env bash
# Faults under a volgauge that waits for a key: its X server ends, its connection
# is killed, its window is destroyed from outside, SIGTERM or SIGHUP arrives.
# Each ends it as a window close does: exit code 0 within a bound, nothing
# printed, nothing left running. Round after round, since a fault that leaves it
# spinning showed in only half of the trials. SIGINT stays Ctrl+Break (255).
# usage: faults.sh VOLGAUGE OUTDIR [ROUNDS]
set -uo pipefail
VOLGAUGE=$(realpath "$1")
OUT=$(realpath -m "$2")
ROUNDS=${3:-10}
rm -rf "$OUT" && mkdir -p "$OUT"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

XVFB_PID="" APP_PID=""
stop_server() {
  # Wait for it to be gone: one still shutting down can remove the socket of
  # the next server that took its display number.
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
}
cleanup() {
  [ -n "$APP_PID" ] && kill -KILL "$APP_PID" 2>/dev/null
  stop_server
  rm -rf "$ROOT"
}
ROOT=$(mktemp -d)
trap cleanup EXIT

start_server() {
  local number="$ROOT/display"
  rm -f "$number"
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 1 250); do [ -s "$number" ] && break; sleep 0.02; done
  [ -s "$number" ] || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=":$(head -1 "$number")"
}

# The process has ended once it is a zombie (it is this shell's child) or gone.
ended() {
  local state=""
  [ -r "/proc/$1/stat" ] || return 0
  read -r _ _ state _ < "/proc/$1/stat" 2>/dev/null || return 0
  [ "$state" = Z ]
}

# Starts volgauge and waits until it shows its window and the screen has
# settled: the first pass is drawn and it waits for a key. Sets APP_PID, WID
# and TOKEN (in its environment, inherited by anything it might start).
# Returns 1 when it ended without a window.
start_waiting() {
  local dir=$1
  TOKEN="faults-$$-$RANDOM$RANDOM"
  (cd "$ROOT/c" && exec env VOLGAUGE_FAULT_ROUND="$TOKEN" "$VOLGAUGE" > "$dir/stdout.txt" 2> "$dir/stderr.txt") &
  APP_PID=$!
  WID=""
  for _ in $(seq 1 500); do
    ended "$APP_PID" && return 1
    WID=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | tail -1)
    [ -n "$WID" ] && break
    sleep 0.02
  done
  [ -n "$WID" ] || return 1
  local previous="" current
  for _ in $(seq 1 200); do
    current=$(import -window "$WID" rgb:- 2>/dev/null | md5sum)
    [ "$current" = "$previous" ] && return 0
    previous=$current
    sleep 0.1
  done
  return 0
}

# One round: KIND is the fault, BOUND_S how soon the program must have ended,
# WANT its exit code.
round() {
  local kind=$1 bound=$2 want=$3 n=$4
  local dir="$OUT/$kind-$n" attempt
  mkdir -p "$dir"
  for attempt in 1 2 3; do
    [ "$kind" = server ] && start_server
    start_waiting "$dir" && break
    wait "$APP_PID" 2>/dev/null
    APP_PID=""
    [ "$kind" = server ] && stop_server
    # A fresh Xvfb now and then refuses the first connection: try again.
    grep -q "Graphics hardware not detected" "$dir/stderr.txt" ||
      { fail "$kind $n: no window ($(cat "$dir/stderr.txt"))"; return; }
    echo "note: $kind $n found no display (attempt $attempt), retrying"
  done
  [ -n "$APP_PID" ] || { fail "$kind $n: no display after 3 attempts"; return; }
  local start=$EPOCHREALTIME
  case $kind in
    server) kill "$XVFB_PID" ;;
    connection) xdotool windowkill "$WID" ;;  # the server drops the program's connection
    windowclose) xdotool windowclose "$WID" ;;  # XDestroyWindow from another client
    term) kill -TERM "$APP_PID" ;;
    hup) kill -HUP "$APP_PID" ;;
    int) kill -INT "$APP_PID" ;;
  esac
  # Ended, at the latest, well after the bound: a spinning program is caught here.
  for _ in $(seq 1 500); do ended "$APP_PID" && break; sleep 0.01; done
  local took
  took=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }')
  if ! ended "$APP_PID"; then
    fail "$kind $n: still running after 5 s ($(ps -o %cpu= -p "$APP_PID") % CPU)"
    kill -KILL "$APP_PID"
  fi
  wait "$APP_PID"
  local rc=$?
  APP_PID=""
  [ "$kind" = server ] && stop_server
  [ "$rc" = "$want" ] || fail "$kind $n: exit code $rc, expected $want"
  awk -v t="$took" -v b="$bound" 'BEGIN { exit !(t <= b) }' || fail "$kind $n: ended after $took s, more than $bound s"
  [ -s "$dir/stdout.txt" ] && fail "$kind $n: printed on standard output: $(head -3 "$dir/stdout.txt")"
  [ -s "$dir/stderr.txt" ] && fail "$kind $n: printed on standard error: $(head -3 "$dir/stderr.txt")"
  local left
  left=$(grep -lsa "VOLGAUGE_FAULT_ROUND=$TOKEN" /proc/[0-9]*/environ)
  [ -n "$left" ] && fail "$kind $n: processes left behind: $left"
  ls "$ROOT/c" | grep -q core && fail "$kind $n: a core file was written"
  echo "$kind $n: exit $rc after $took s"
}

mkdir -p "$ROOT/c"
export VOLGAUGE_DRIVES="C=$ROOT/c"
unset SDL_VIDEODRIVER
# The program's own bounds are 1 s after the display goes and 0.2 s after a
# signal; the test allows more, it is not a benchmark.
for n in $(seq 1 "$ROUNDS"); do round server 1.5 0 "$n"; done
start_server
for kind in connection windowclose; do
  for n in $(seq 1 "$ROUNDS"); do round "$kind" 1.5 0 "$n"; done
done
for kind in term hup; do
  for n in $(seq 1 "$ROUNDS"); do round "$kind" 0.5 0 "$n"; done
done
# At a key read, so at once.
for n in 1 2; do round int 2.0 255 "$n"; done
stop_server

[ "$failures" = 0 ] && echo "all fault checks passed" || echo "$failures fault checks failed"
[ "$failures" = 0 ]
