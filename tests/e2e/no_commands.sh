#!/usr/bin/env bash
# No library under volgauge starts a command in a normal run: with no session
# bus named (libdbus would start a dbus-launch to make one, searching PATH too)
# and a PATH whose first folder holds a dbus-launch that leaves a mark, a run
# with a drive key and Esc executes nothing but the program itself (its own
# helpers are forks of it that execute nothing), and opens no file for writing.
# usage: no_commands.sh VOLGAUGE OUTDIR
set -uo pipefail
VOLGAUGE=$(realpath "$1")
OUT=$(realpath -m "$2")
. "$(dirname "$0")/../lib/checks.sh"
need_tools strace:strace Xvfb:xvfb xdotool:xdotool
rm -rf "$OUT" && mkdir -p "$OUT"

ROOT=$(mktemp -d)
XVFB="" APP_PID=""
cleanup() {
  [ -n "$APP_PID" ] && kill -KILL "$APP_PID" 2>/dev/null
  stop_private_xvfb
  rm -rf "$ROOT"
}
trap cleanup EXIT

# strace must be able to trace here (a container may forbid ptrace).
strace -f -qq -e trace=execve -o /dev/null true 2>/dev/null || skip "strace cannot trace here"

MARK="$ROOT/dbus-launch-ran"
mkdir -p "$ROOT/bin" "$ROOT/c" "$ROOT/d" "$ROOT/home" "$ROOT/runtime"
chmod 700 "$ROOT/runtime"
cat > "$ROOT/bin/dbus-launch" <<EOF
#!/bin/sh
echo "\$0 \$*" >> "$MARK"
exit 1
EOF
chmod +x "$ROOT/bin/dbus-launch"

XVFB_LOG="$OUT/xvfb.txt" start_private_xvfb 800x600x24 "$ROOT/display" ||
  { echo "FAIL: Xvfb did not start: $(cat "$OUT/xvfb.txt")"; exit 1; }

# No session bus anywhere: none named, none in a runtime folder of the user's.
run_traced() {
  (cd "$ROOT/c" &&
    exec env -u DBUS_SESSION_BUS_ADDRESS -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER \
      HOME="$ROOT/home" XDG_RUNTIME_DIR="$ROOT/runtime" PATH="$ROOT/bin:$PATH" \
      VOLGAUGE_DRIVES="C=$ROOT/c;D=$ROOT/d" \
      strace -f -qq -o "$OUT/trace.txt" \
      -e trace=execve,execveat,open,openat,creat \
      "$VOLGAUGE" > "$OUT/stdout.txt" 2> "$OUT/stderr.txt") &
  APP_PID=$!
}
# The traced process is strace, so the window is looked for by its name.
run_traced
if ! wait_window "$APP_PID" 10 --name VolGauge; then
  process_ended "$APP_PID" || kill -KILL "$APP_PID"
  wait "$APP_PID"
  rc=$?
  APP_PID=""
  echo "FAIL: no window (exit code $rc): $(cat "$OUT/stderr.txt")"
  exit 1
fi

xdotool key d
xdotool key Escape
if ! wait_exit "$APP_PID" 10; then
  fail "volgauge did not end after Esc"
  kill -KILL "$APP_PID"
fi
wait "$APP_PID"
rc=$?
APP_PID=""
[ "$rc" = 0 ] || fail "exit code $rc, expected 0 ($(head -3 "$OUT/stderr.txt"))"

[ -e "$MARK" ] && fail "dbus-launch from PATH ran: $(cat "$MARK")"
executed=$(grep -E 'execve(at)?\(' "$OUT/trace.txt" | grep -vF "execve(\"$VOLGAUGE\"")
[ -n "$executed" ] && fail "commands executed besides the program:"$'\n'"$executed"
# Devices aside (the terminal, the sound card, /dev/null), nothing is opened to be written.
written=$(grep -E 'open(at)?\(|creat\(' "$OUT/trace.txt" | grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|creat\(' |
  grep -v '"/dev/')
[ -n "$written" ] && fail "files opened for writing:"$'\n'"$written"
grep -q . "$OUT/trace.txt" || fail "the trace is empty"
appeared=$(find "$ROOT/c" "$ROOT/d" -mindepth 1)
[ -n "$appeared" ] && fail "files appeared on the drives: $appeared"

[ "$failures" = 0 ] && echo "ok: nothing executed but volgauge, no dbus-launch, nothing written" ||
  echo "$failures checks failed"
[ "$failures" = 0 ]
