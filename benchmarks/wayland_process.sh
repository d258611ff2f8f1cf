#!/usr/bin/env bash
# whole_process.sh's twin on Wayland: the whole program and the bare SDL2
# window (anchor_window) as clients of Weston, whose X11 backend shows its
# output in a window on a private Xvfb, where frame_probe watches it. Weston's
# kiosk shell gives each client the whole output, so the output is the
# picture's size. Figures: start to the first complete frame (median and
# spread), a key to its figures, the CPU time of a 100 per cent fill's pass,
# CPU while waiting for a key, peak memory.
# usage: wayland_process.sh VOLGAUGE VOLGAUGE-SIM [RUNS [SCALE]]   (tools from the build beside VOLGAUGE)
#   SCALE 1: the output and the picture 640 x 480 (default); 2: 1280 x 960; 4: 2560 x 1920
set -uo pipefail
VOLGAUGE=$(realpath "$1") SIM=$(realpath "$2") RUNS=${3:-7} SCALE=${4:-1}
case $SCALE in 1 | 2 | 4) ;; *) echo "wayland_process.sh: SCALE is 1, 2 or 4" >&2; exit 2 ;; esac
TOOLS=$(realpath "$(dirname "$VOLGAUGE")/../../benchmarks")
PROBE=$TOOLS/frame_probe ANCHOR=$TOOLS/anchor_window
for tool in "$PROBE" "$ANCHOR"; do
  [ -x "$tool" ] || { echo "wayland_process.sh: $tool is not built" >&2; exit 2; }
done
for tool in weston Xvfb xdotool convert python3 bc; do
  command -v $tool > /dev/null || { echo "wayland_process.sh: $tool is missing (scripts/install-deps.sh)" >&2; exit 2; }
done
. "$(dirname "$0")/process_tools.sh"
WORK=$(mktemp -d)
APP="" XVFB="" WESTON=""
cleanup() {
  stop_app
  [ -n "$WESTON" ] && kill "$WESTON" 2>/dev/null && timeout 5 tail --pid="$WESTON" -f /dev/null
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null && timeout 5 tail --pid="$XVFB" -f /dev/null
  cd /
  for m in c d e; do mountpoint -q "$WORK/$m" 2>/dev/null && { umount "$WORK/$m" || umount -l "$WORK/$m"; }; done
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The same drives as whole_process.sh's: C: empty, D: half full, E: full.
mkdir -p "$WORK/c" "$WORK/d" "$WORK/e" "$WORK/run"
chmod 700 "$WORK/run"
if mount -t tmpfs -o size=4m vgc "$WORK/c" 2>/dev/null && mount -t tmpfs -o size=8m vgd "$WORK/d" 2>/dev/null &&
   mount -t tmpfs -o size=4m vge "$WORK/e" 2>/dev/null; then
  dd if=/dev/zero of="$WORK/d/half" bs=64k count=64 2>/dev/null
  dd if=/dev/zero of="$WORK/e/full" bs=64k 2>/dev/null
else
  echo "(no tmpfs: folders on a busy disk may change while we look, and some figures may time out)"
fi
sync
figures() {
  python3 -c 'import os,sys; s=os.statvfs(sys.argv[1]); print(f"{s.f_blocks*s.f_frsize},{s.f_bavail*s.f_frsize}")' "$1"
}
export VOLGAUGE_DRIVES="C=$WORK/c;D=$WORK/d;E=$WORK/e"
"$SIM" --drive "C=$(figures "$WORK/c")" --drive "D=$(figures "$WORK/d")" --drive "E=$(figures "$WORK/e")" \
  --keys "d c Esc" --screens "$WORK/sim" 2>/dev/null
for i in 1 2 3; do convert "$WORK/sim-$i.png" -sample $((SCALE * 100))% -depth 8 rgb:"$WORK/want-$i.rgb"; done
convert "$WORK/sim-1.png" -sample $((SCALE * 100))% -type truecolor BMP3:"$WORK/picture.bmp"
convert "$WORK/sim-2.png" -sample $((SCALE * 100))% -type truecolor BMP3:"$WORK/picture-2.bmp"
W=$((640 * SCALE)) H=$((480 * SCALE))
CENTRE=$((203 * SCALE)),$((188 * SCALE)),$((193 * SCALE)),$((73 * SCALE))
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

start() {  # PROGRAM [ARGS]: a Wayland client only (no DISPLAY); sets APP and T0
  T0=$(date +%s%N)
  env -u DISPLAY "$@" > /dev/null 2>&1 &
  APP=$!
}
probe() { "$PROBE" "$APP" "$@" --window "$OUTPUT"; }
first_frame() { probe "$WORK/want-1.rgb" $W $H --region $ABOVE_POINTER --since-ns "$T0" --timeout-ms 5000; }
cpu_ns() { cat /proc/"$APP"/task/*/schedstat 2>/dev/null | awk '{ns += $1} END {printf "%.0f\n", ns}'; }  # all its threads
cpu_percent() {  # over 5 s of waiting
  local before after
  before=$(cpu_ns)
  sleep 5
  after=$(cpu_ns)
  printf '%.2f' "$(echo "scale=3; ($after - $before) / 50000000" | bc)"
}
peak_mib() { awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$APP/status"; }

for f in frames-volgauge frames-anchor keys keys-anchor fill-cpu; do : > "$WORK/$f"; done
for run in $(seq "$RUNS"); do
  # SDL 2.26's Wayland driver has a window surface only through its renderer.
  SDL_FRAMEBUFFER_ACCELERATION=1 start "$ANCHOR" "$WORK/picture.bmp" "$WORK/picture-2.bmp"
  first_frame >> "$WORK/frames-anchor"
  sleep 0.3
  probe "$WORK/want-2.rgb" $W $H --region $CENTRE --key d --timeout-ms 2000 >> "$WORK/keys-anchor"
  stop_app
  SDL_AUDIODRIVER=dummy start "$VOLGAUGE"
  first_frame >> "$WORK/frames-volgauge"
  sleep 0.3
  probe "$WORK/want-2.rgb" $W $H --region $CENTRE --key d --timeout-ms 2000 >> "$WORK/keys"
  sleep 0.5
  probe "$WORK/want-3.rgb" $W $H --region $CENTRE --key c --timeout-ms 2000 >> "$WORK/keys"
  if [ "$run" = 1 ]; then
    sleep 1  # (the sound device let go after the fill's clicks)
    cpu_volgauge=$(cpu_percent) peak_volgauge=$(peak_mib)
  fi
  sleep 0.5
  # E:'s pass, a 100 per cent fill of 0.43 s: its CPU time over a second.
  before=$(cpu_ns)
  xdotool key e
  sleep 1
  after=$(cpu_ns)
  echo "scale=1; ($after - $before) / 1000000" | bc >> "$WORK/fill-cpu"
  stop_app
done
SDL_FRAMEBUFFER_ACCELERATION=1 start "$ANCHOR" "$WORK/picture.bmp"
first_frame > /dev/null
sleep 0.5
cpu_anchor=$(cpu_percent) peak_anchor=$(peak_mib)
stop_app

spread() { grep -v timeout "$1" | sort -n | awk 'NR == 1 {lo = $1} {hi = $1} END {print lo "-" hi}'; }
frame_v=$(grep -v timeout "$WORK/frames-volgauge" | median) frame_a=$(grep -v timeout "$WORK/frames-anchor" | median)
max_v=$(grep -v timeout "$WORK/frames-volgauge" | sort -n | tail -1)
echo "VolGauge against a bare SDL2 window with the same picture on Weston ($RUNS runs, medians; output ${W}x$H)"
printf '%-52s %10s %12s %7s\n' figure volgauge "bare window" ratio
printf '%-52s %10s %12s %7s\n' "start to the first complete frame, ms (C: empty)" "$frame_v" "$frame_a" "$(ratio "$frame_v" "$frame_a")"
printf '%-52s %10s %12s %7s\n' "  its spread over the runs, ms (max: ratio to median)" "$(spread "$WORK/frames-volgauge")" \
  "$(spread "$WORK/frames-anchor")" "$(ratio "$max_v" "$frame_a")"
key_v=$(grep -v timeout "$WORK/keys" | median) key_a=$(grep -v timeout "$WORK/keys-anchor" | median)
printf '%-52s %10s %12s %7s\n' "key to its figures, ms" "$key_v" "$key_a" "$(ratio "$key_v" "$key_a")"
printf '%-52s %10s %12s %7s\n' "CPU time of a 100 per cent fill's pass, ms" "$(median < "$WORK/fill-cpu")" - -
printf '%-52s %10s %12s %7s\n' "CPU while waiting for a key, %" "$cpu_volgauge" "$cpu_anchor" -
printf '%-52s %10s %12s %7s\n' "peak memory, MiB" "$peak_volgauge" "$peak_anchor" "$(ratio "$peak_volgauge" "$peak_anchor")"
echo "(timeouts: $(cat "$WORK"/frames-* "$WORK"/keys* | grep -c timeout))"
