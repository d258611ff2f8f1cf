#!/usr/bin/env bash
# whole_process.sh's twin on Wayland: the whole program and the bare SDL2
# window (anchor_window) as clients of Weston, whose X11 backend shows its
# output in a window on a private Xvfb, where frame_probe watches it. Weston's
# kiosk shell gives each client the whole output, so the output is the
# picture's size. frame_probe is told of each of Weston's drawings on that
# window. Figures: start to the first complete frame (median and spread), a key
# to its figures, both beside the bare window's and the pacing model's floors,
# the CPU time of a 100 per cent fill's pass, CPU while waiting for a key, peak
# memory; where the start's time goes; the probe's check; the machine's load.
# usage: wayland_process.sh VOLGAUGE VOLGAUGE-SIM [RUNS [SCALE]]   (tools from the build beside VOLGAUGE)
#   SCALE 1: the output and the picture 640 x 480 (default); 2: 1280 x 960; 4: 2560 x 1920
set -uo pipefail
VOLGAUGE=$(realpath "$1") SIM=$(realpath "$2") RUNS=${3:-7} SCALE=${4:-1}
case $SCALE in 1 | 2 | 4) ;; *) echo "wayland_process.sh: SCALE is 1, 2 or 4" >&2; exit 2 ;; esac
. "$(dirname "$0")/process_tools.sh"
need_window_tools wayland_process.sh weston Xvfb xdotool convert python3 bc
window_run
mkdir -p "$WORK/run"  # Weston's runtime folder
chmod 700 "$WORK/run"
measured_drives
# Weston draws its pointer over the client, parked in the bottom right corner:
# the first frame is the picture but for its bottom rows (a frame line).
ABOVE_POINTER=0,0,$W,$((H - 8))

start_private_xvfb $((W + 64))x$((H + 64))x24 "$WORK/display" || { echo "wayland_process.sh: Xvfb did not start" >&2; exit 1; }
export XDG_RUNTIME_DIR="$WORK/run" WAYLAND_DISPLAY=wl-bench
xdotool mousemove $((W + 63)) $((H + 63))
(cd / && exec weston --socket=wl-bench --log="$WORK/weston.log" --backend=x11-backend.so --use-pixman \
  --shell=kiosk-shell.so --width=$W --height=$H > /dev/null 2>&1) &
WESTON=$!
output_window() {
  OUTPUT=$(grep -o 'window id [0-9]*' "$WORK/weston.log" 2>/dev/null | head -1 | cut -d' ' -f3)
  [ -n "$OUTPUT" ] && [ -S "$WORK/run/wl-bench" ]
}
wait_until 5 "Weston's output" output_window || { echo "wayland_process.sh: Weston did not start" >&2; exit 1; }
xdotool mousemove --window "$OUTPUT" $((W - 1)) $((H - 1))
xdotool mousemove $((W + 63)) $((H + 63))
cd "$WORK/c"
unset SDL_AUDIODRIVER DISPLAY_FOR_CLIENTS

start() { traced env -u DISPLAY "$@"; }  # PROGRAM [ARGS]: a Wayland client only (no DISPLAY), at the gate; sets APP
# SDL 2.26's Wayland driver has a window surface only through its renderer.
start_anchor() { SDL_FRAMEBUFFER_ACCELERATION=1 start "$ANCHOR" "$@"; }
probe() { "$PROBE" "$APP" "$@" --window "$OUTPUT"; }
first_frame() { probe "$WORK/want-1.rgb" $W $H --region $ABOVE_POINTER --gate "$GATE" --timeout-ms 5000 "$@"; }

machine_before=$(machine_note)
for f in frames-volgauge frames-anchor keys keys-anchor fill-cpu; do : > "$WORK/$f"; done
for run in $(seq "$RUNS"); do
  anchor_first_frame_and_key "$run"
  stop_app
  volgauge_first_frame_and_keys "$run"
  fill_cpu
  stop_app
done
anchor_waiting

check=$(probe_check 10 "$RUNS")

echo "VolGauge against a bare SDL2 window with the same picture on Weston ($RUNS runs, medians; output ${W}x$H)"
echo "before: $machine_before"
shared_rows
echo "(timeouts: $(cat "$WORK"/frames-* "$WORK"/keys* | grep -c timeout))"
echo "$check"
trace_rows
echo "after: $(machine_note)"
