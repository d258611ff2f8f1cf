#!/usr/bin/env bash
# A run leaves no file behind: with a fresh HOME and a temporary folder of its
# own (TMPDIR), with no runtime folder or an empty one, and the sound going
# wherever SDL finds it (no sound server runs here, so the sound libraries try
# every way they know), a drive's pass with its clicks and Esc leave HOME, the
# temporary folder and the runtime folder as empty as they were; also where the
# user's own client configuration names a server, which the client then uses.
# usage: fresh_home.sh VOLGAUGE OUTDIR
set -uo pipefail
VOLGAUGE=$(realpath "$1")
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../lib/checks.sh"
need_tools Xvfb:xvfb xdotool:xdotool python3:python3

start_window_check "$2"
mkdir -p "$ROOT/c" "$ROOT/d"

shows_d() { [[ $(xdotool getwindowname "$1" 2> /dev/null) == "VolGauge - D:"* ]]; }

# run NAME RUNTIME-FOLDER ("" for none) [CLIENT-CONF-LINE]: a pass of D: and Esc, with
# ~/.config/pulse/client.conf holding the line if one is given; fails on what is left.
run() {
  local name=$1 runtime=$2 home="$ROOT/$1/home" tmp="$ROOT/$1/tmp"
  mkdir -p "$OUT/$name" "$home" "$tmp"
  local kept=()  # what the check put in HOME itself
  if [ -n "${3:-}" ]; then
    mkdir -p "$home/.config/pulse"
    echo "$3" > "$home/.config/pulse/client.conf"
    kept=(-not -path "$home/.config" -not -path "$home/.config/pulse" -not -path "$home/.config/pulse/client.conf")
  fi
  [ -n "$runtime" ] && mkdir -p "$runtime" && chmod 700 "$runtime"
  local settings=(HOME="$home" TMPDIR="$tmp" VOLGAUGE_DRIVES="C=$ROOT/c;D=$ROOT/d")
  [ -n "$runtime" ] && settings+=(XDG_RUNTIME_DIR="$runtime")
  env -u XDG_RUNTIME_DIR -u PULSE_SERVER -u PULSE_RUNTIME_PATH -u SDL_AUDIODRIVER -u SDL_VIDEODRIVER \
    "${settings[@]}" "$VOLGAUGE" > "$OUT/$name/stdout.txt" 2> "$OUT/$name/stderr.txt" &
  APP_PID=$!
  if wait_window "$APP_PID" 10; then
    xdotool key d
    wait_until 10 "D:'s pass" shows_d "$WID" ||
      fail "$name: D:'s pass did not show (title '$(xdotool getwindowname "$WID" 2>/dev/null)')"
    xdotool key Escape
  else
    fail "$name: no window ($(cat "$OUT/$name/stderr.txt"))"
  fi
  wait_exit_code "$APP_PID" 10 || fail "$name: still running 10 s after Esc"
  APP_PID=""
  [ "$RC" = 0 ] || fail "$name: exit code $RC ($(head -3 "$OUT/$name/stderr.txt"))"
  local left
  left=$(find "$home" "$tmp" ${runtime:+"$runtime"} "$ROOT/c" "$ROOT/d" -mindepth 1 "${kept[@]}" 2>/dev/null)
  [ -z "$left" ] && echo "ok: $name: nothing left behind" || fail "$name: left behind:"$'\n'"$left"
}

run no-runtime-folder ""
run empty-runtime-folder "$ROOT/empty-runtime-folder/runtime"

# The user's own client configuration names the server: the client goes there (a
# listener of the check's own notes the connection), and still nothing is left.
listener=$ROOT/listener/native
mkdir -p "$ROOT/listener"
python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1]); s.listen(4)
while True:
    c, _ = s.accept()
    open(sys.argv[2], "a").write("connected\n")
    c.close()' "$listener" "$ROOT/listener/seen" &
LISTENER=$!
wait_until 10 "the listener" test -S "$listener" || fail "the check's listener did not start"
run own-client-config "" "default-server = unix:$listener"
kill "$LISTENER" 2> /dev/null
wait "$LISTENER" 2> /dev/null
[ -s "$ROOT/listener/seen" ] && echo "ok: own-client-config: the client went to the configured server" ||
  fail "own-client-config: nothing connected to the configured server"

end_checks "fresh-home"
