#!/usr/bin/env bash
# Faults under a volgauge that waits for a key: its X server ends, its
# connection is killed, its window is destroyed from outside (the first and the
# last also while it draws), SIGTERM or SIGHUP arrives (also while the X server
# hangs).
# Each ends it as a window close does: exit code 0 within a bound, nothing
# printed, nothing left running. Round after round, since a fault that leaves it
# spinning showed in only half of the trials. SIGINT stays Ctrl+Break (255).
# usage: faults.sh VOLGAUGE OUTDIR [ROUNDS]
set -uo pipefail
VOLGAUGE=$(realpath "$1")
OUT=$(realpath -m "$2")
ROUNDS=${3:-10}
. "$(dirname "$0")/../lib/checks.sh"
need_tools Xvfb:xvfb xdotool:xdotool
rm -rf "$OUT" && mkdir -p "$OUT"

XVFB="" APP_PID=""  # of the lane that runs
stop_lane() {
  [ -n "$APP_PID" ] && kill -KILL "$APP_PID" 2>/dev/null
  stop_private_xvfb
}
ROOT=$(mktemp -d)
LANES=()
trap 'for lane in "${LANES[@]}"; do kill "$lane" 2>/dev/null; done; wait; rm -rf "$ROOT"' EXIT

start_server() {
  XVFB_LOG="$ROOT/xvfb-$BASHPID.log" start_private_xvfb 800x600x24 "$ROOT/display-$BASHPID" ||
    { echo "FAIL: Xvfb did not start: $(cat "$ROOT/xvfb-$BASHPID.log")"; exit 1; }
}

# What the main thread has done: its state, how often it went to sleep and its
# CPU ticks. While it waits for a key it sleeps without a timeout, so none of
# these moves; while it draws, paced, it wakes every few milliseconds.
main_thread_mark() {
  local key value switches="" stat
  while read -r key value; do
    [ "$key" = voluntary_ctxt_switches: ] && switches=$value
  done < "/proc/$1/task/$1/status"
  read -r -a stat < "/proc/$1/task/$1/stat"  # its name has no blanks
  MARK="${stat[2]} $switches ${stat[13]} ${stat[14]}"
}

# Asleep, and the same after 150 ms (or ended).
settled() {
  local before
  process_ended "$1" && return 0
  main_thread_mark "$1"
  before=$MARK
  sleep 0.15
  process_ended "$1" && return 0
  main_thread_mark "$1"
  [ "$MARK" = "$before" ] && [ "${MARK%% *}" = S ]
}

# start_waiting DIR SETTLE: starts volgauge and waits until its window is on
# screen and, with SETTLE yes, until it waits for a key: its main thread
# asleep, and still the same after 150 ms. Sets APP_PID, WID and TOKEN (in its
# environment, so that anything it started would carry it). Returns 1 when it
# ended or showed no window.
start_waiting() {
  local dir=$1 settle=$2
  TOKEN="faults-$$-$RANDOM$RANDOM"
  (cd "$ROOT/c" && exec env VOLGAUGE_FAULT_ROUND="$TOKEN" "$VOLGAUGE" > "$dir/stdout.txt" 2> "$dir/stderr.txt") &
  APP_PID=$!
  wait_viewable "$APP_PID" 10 || return 1
  [ "$settle" = yes ] || return 0
  wait_until 15 "process $APP_PID to wait for a key" settled "$APP_PID" 2> /dev/null ||
    echo "note: $APP_PID never settled to wait for a key"
  ! process_ended "$APP_PID"
}

none_left() { ! grep -qsa "VOLGAUGE_FAULT_ROUND=$TOKEN" /proc/[0-9]*/environ; }

# The kinds that end their X server get a new one each round.
own_server() { [[ $1 == server* ]]; }

# One round: KIND is the fault, BOUND_S how soon the program must have ended,
# WANT its exit code.
round() {
  local kind=$1 bound=$2 want=$3 n=$4
  local dir="$OUT/$kind-$n" rc
  mkdir -p "$dir"
  own_server "$kind" && start_server
  if ! start_waiting "$dir" "$([[ $kind == *-drawing ]] && echo no || echo yes)"; then
    process_ended "$APP_PID" || kill -KILL "$APP_PID"
    wait "$APP_PID"
    rc=$?
    APP_PID=""
    own_server "$kind" && stop_private_xvfb
    fail "$kind $n: no window waiting for a key (exit code $rc): $(cat "$dir/stderr.txt")"
    return
  fi
  local start=$EPOCHREALTIME
  case $kind in
    server*) kill "$XVFB" ;;
    connection) xdotool windowkill "$WID" ;;  # the server drops the program's connection
    windowclose*) xdotool windowclose "$WID" ;;  # XDestroyWindow from another client
    term) kill -TERM "$APP_PID" ;;
    hup) kill -HUP "$APP_PID" ;;
    frozen) kill -STOP "$XVFB" && kill -TERM "$APP_PID" ;;  # a server that hangs, then a shutdown
    int) kill -INT "$APP_PID" ;;
  esac
  # Ended, at the latest, well after the bound: a spinning program is caught here.
  wait_until 5 "process $APP_PID to end" process_ended "$APP_PID" 2> /dev/null
  local took
  took=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }')
  if ! process_ended "$APP_PID"; then
    fail "$kind $n: still running after 5 s ($(ps -o %cpu= -p "$APP_PID") % CPU)"
    kill -KILL "$APP_PID"
  fi
  wait "$APP_PID"
  local rc=$?
  APP_PID=""
  own_server "$kind" && stop_private_xvfb
  [ "$kind" = frozen ] && kill -CONT "$XVFB"
  [ "$rc" = "$want" ] || fail "$kind $n: exit code $rc, expected $want"
  awk -v t="$took" -v b="$bound" 'BEGIN { exit !(t <= b) }' || fail "$kind $n: ended after $took s, more than $bound s"
  [ -s "$dir/stdout.txt" ] && fail "$kind $n: printed on standard output: $(head -3 "$dir/stdout.txt")"
  [ -s "$dir/stderr.txt" ] && fail "$kind $n: printed on standard error: $(head -3 "$dir/stderr.txt")"
  # Its helpers die with it, a moment later.
  wait_until 1 "its helpers to end" none_left 2> /dev/null ||
    fail "$kind $n: processes left behind: $(grep -lsa "VOLGAUGE_FAULT_ROUND=$TOKEN" /proc/[0-9]*/environ)"
  ls "$ROOT/c" | grep -q core && fail "$kind $n: a core file was written"
  echo "$kind $n: exit $rc after $took s"
}

mkdir -p "$ROOT/c"
export VOLGAUGE_DRIVES="C=$ROOT/c"
unset SDL_VIDEODRIVER
# The program's own bounds are 1 s after the display goes and 0.2 s after a
# signal; the test allows more, it is not a benchmark. Each kind of fault runs
# in a lane of its own, beside the others, with its own X server.
# lane KIND BOUND_S WANT_EXIT ROUNDS
lane() {
  trap stop_lane EXIT
  own_server "$1" || start_server
  for n in $(seq 1 "$4"); do round "$1" "$2" "$3" "$n"; done
  exit $((failures > 0))
}
lane server 1.5 0 "$ROUNDS" > "$OUT/server.log" 2>&1 & LANES+=($!)
# The same while the first screen is still being drawn.
lane server-drawing 1.5 0 "$ROUNDS" > "$OUT/server-drawing.log" 2>&1 & LANES+=($!)
lane windowclose-drawing 1.5 0 "$ROUNDS" > "$OUT/windowclose-drawing.log" 2>&1 & LANES+=($!)
lane connection 1.5 0 "$ROUNDS" > "$OUT/connection.log" 2>&1 & LANES+=($!)
lane windowclose 1.5 0 "$ROUNDS" > "$OUT/windowclose.log" 2>&1 & LANES+=($!)
lane term 0.5 0 "$ROUNDS" > "$OUT/term.log" 2>&1 & LANES+=($!)
lane hup 0.5 0 "$ROUNDS" > "$OUT/hup.log" 2>&1 & LANES+=($!)
lane frozen 0.5 0 "$ROUNDS" > "$OUT/frozen.log" 2>&1 & LANES+=($!)
# At a key read, so at once.
lane int 0.5 255 2 > "$OUT/int.log" 2>&1 & LANES+=($!)
for i in "${!LANES[@]}"; do
  wait "${LANES[$i]}" || failures=$((failures + 1))
done
LANES=()
cat "$OUT"/{server,server-drawing,connection,windowclose,windowclose-drawing,term,hup,frozen,int}.log

[ "$failures" = 0 ] && echo "all fault checks passed" || echo "$failures lanes of fault checks failed"
[ "$failures" = 0 ]
