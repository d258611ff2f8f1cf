#!/usr/bin/env bash
# Figures of the whole program in a window on a private Xvfb, side by side with
# a bare SDL2 window showing the same picture (anchor_window): start to the
# first complete frame, a key to its figures, CPU while waiting for a key, peak
# memory, Esc to the end of the process, the last sound to the end of the
# process, and the length of a 100 per cent fill. The start and the key beside
# both their floors, the bare window's and the pacing model's for the same
# drawing calls; where the start's time goes (both programs' traces of it); the
# probe's own check (the bare window told to draw 10 ms late); whether the
# machine was quiet, before and after. Every wait has a limit; the programs are
# stopped before their X server.
# usage: whole_process.sh VOLGAUGE VOLGAUGE-SIM [RUNS [SCALE]]   (tools from the build beside VOLGAUGE)
#   SCALE 1: a 1280 x 1024 screen, the window 640 x 480 (default); 2: 1920 x 1080, 1280 x 960;
#   4: 2880 x 2160, 2560 x 1920
set -uo pipefail
VOLGAUGE=$(realpath "$1") SIM=$(realpath "$2") RUNS=${3:-5} SCALE=${4:-1}
case $SCALE in
  1) SCREEN=1280x1024 ;;
  2) SCREEN=1920x1080 ;;
  4) SCREEN=2880x2160 ;;
  *) echo "whole_process.sh: SCALE is 1, 2 or 4" >&2; exit 2 ;;
esac
. "$(dirname "$0")/process_tools.sh"
need_window_tools whole_process.sh Xvfb xdotool convert python3 bc
window_run
measured_drives

start_private_xvfb ${SCREEN}x24 "$WORK/display" || { echo "whole_process.sh: Xvfb did not start" >&2; exit 1; }
cd "$WORK/c"
unset SDL_AUDIODRIVER

start() { traced "$@"; }  # PROGRAM [ARGS]: starts it at the gate (its start traced into $TRACE when set), sets APP
start_anchor() { start "$ANCHOR" "$@"; }
probe() { "$PROBE" "$APP" "$@"; }
first_frame() { probe "$WORK/want-1.rgb" $W $H --gate "$GATE" --timeout-ms 5000 "$@"; }
cpu_percent() {  # over 5 s of waiting
  local hz before after
  hz=$(getconf CLK_TCK)
  before=$(awk '{print $14 + $15}' "/proc/$APP/stat")
  sleep 5
  after=$(awk '{print $14 + $15}' "/proc/$APP/stat")
  printf '%.2f' "$(echo "scale=3; ($after - $before) * 100 / $hz / 5" | bc)"
}

machine_before=$(machine_note)
for f in frames-volgauge frames-anchor keys keys-anchor fill-cpu esc-volgauge esc-anchor; do : > "$WORK/$f"; done
for run in $(seq "$RUNS"); do
  # The bare window, and Esc to its end.
  anchor_first_frame_and_key "$run"
  sleep 0.2
  probe "$WORK/want-2.rgb" $W $H --key Escape --exit --timeout-ms 2000 >> "$WORK/esc-anchor"
  stop_app
  volgauge_first_frame_and_keys "$run"
  probe "$WORK/want-3.rgb" $W $H --key Escape --exit --timeout-ms 2000 >> "$WORK/esc-volgauge"
  stop_app
done
for run in $(seq "$RUNS"); do
  SDL_AUDIODRIVER=dummy start "$VOLGAUGE"
  first_frame > /dev/null
  sleep 0.3
  fill_cpu
  stop_app
done
anchor_waiting

# The last sound to the end: E:'s full fill, Esc pressed meanwhile, the sound
# captured by SDL's disk driver, which writes each buffer as a device plays it.
: > "$WORK/tails"
for run in $(seq "$RUNS"); do
  rm -f "$WORK/audio.raw"
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw" start "$VOLGAUGE"
  first_frame > /dev/null
  sleep 0.2
  wid=$(xdotool search --onlyvisible --pid "$APP" 2>/dev/null | tail -1)
  [ -n "$wid" ] && xdotool windowfocus "$wid" 2>/dev/null
  xdotool key e Escape
  wait_exit "$APP" 3 2>/dev/null
  stop_app
  python3 - "$WORK/audio.raw" >> "$WORK/tails" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
s = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
sound = [i for i, v in enumerate(s) if v != 0]
if not sound:
    sys.exit()
# Clicks: starts of sound after more than 10 silent samples.
starts = [i for k, i in enumerate(sound) if k == 0 or i - sound[k - 1] > 10]
print(f"{(len(s) - sound[-1] - 1) * 1000 / 44100:.1f} {(starts[-1] - starts[0]) / 44100:.3f} {len(starts)}")
EOF
done

check=$(probe_check 10 "$RUNS")

echo "VolGauge against a bare SDL2 window with the same picture ($RUNS runs, medians; Xvfb $SCREEN, window ${W}x$H)"
echo "before: $machine_before"
shared_rows
esc_v=$(grep -v timeout "$WORK/esc-volgauge" | median) esc_a=$(grep -v timeout "$WORK/esc-anchor" | median)
row "Esc to the end of the process, ms (nothing sounding)" "$esc_v" "$esc_a" "$(ratio "$esc_v" "$esc_a")"
row "last sound to the end of the sound stream, ms" "$(awk '{print $1}' "$WORK/tails" | median)" - -
row "100 per cent fill, first click to last, s" "$(awk '{print $2}' "$WORK/tails" | median)" - -
echo "(clicks heard in the fill: $(awk '{print $3}' "$WORK/tails" | median); timeouts: $(cat "$WORK"/frames-* "$WORK"/keys* "$WORK"/esc-* | grep -c timeout))"
echo "$check"
trace_rows
echo "after: $(machine_note)"
