#!/usr/bin/env bash
# Figures of the whole program in a window on a private Xvfb, side by side with
# a bare SDL2 window showing the same picture (anchor_window): start to the
# first complete frame, a key to its figures, CPU while waiting for a key, peak
# memory, Esc to the end of the process, the last sound to the end of the
# process, and the length of a 100 per cent fill. Every wait has a limit; the
# programs are stopped before their X server.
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
TOOLS=$(realpath "$(dirname "$VOLGAUGE")/../../benchmarks")
PROBE=$TOOLS/frame_probe ANCHOR=$TOOLS/anchor_window
for tool in "$PROBE" "$ANCHOR"; do
  [ -x "$tool" ] || { echo "whole_process.sh: $tool is not built" >&2; exit 2; }
done
for tool in Xvfb xdotool convert python3; do
  command -v $tool > /dev/null || { echo "whole_process.sh: $tool is missing (scripts/install-deps.sh)" >&2; exit 2; }
done
. "$(dirname "$0")/process_tools.sh"
WORK=$(mktemp -d)
APP="" XVFB=""
cleanup() {
  stop_app
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null && timeout 5 tail --pid="$XVFB" -f /dev/null
  cd /
  for m in c d e; do mountpoint -q "$WORK/$m" 2>/dev/null && { umount "$WORK/$m" || umount -l "$WORK/$m"; }; done
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Drives whose figures stay put: C: empty, D: half full, E: full.
mkdir -p "$WORK/c" "$WORK/d" "$WORK/e"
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
# The window shows SCALE x SCALE display pixels for each screen pixel.
for i in 1 2 3; do convert "$WORK/sim-$i.png" -sample $((SCALE * 100))% -depth 8 rgb:"$WORK/want-$i.rgb"; done
convert "$WORK/sim-1.png" -sample $((SCALE * 100))% -type truecolor BMP3:"$WORK/picture.bmp"
convert "$WORK/sim-2.png" -sample $((SCALE * 100))% -type truecolor BMP3:"$WORK/picture-2.bmp"
W=$((640 * SCALE)) H=$((480 * SCALE))
# The centre panel, where a pass's figures are.
CENTRE=$((203 * SCALE)),$((188 * SCALE)),$((193 * SCALE)),$((73 * SCALE))

start_private_xvfb ${SCREEN}x24 "$WORK/display" || { echo "whole_process.sh: Xvfb did not start" >&2; exit 1; }
cd "$WORK/c"
unset SDL_AUDIODRIVER

start() {  # PROGRAM [ARGS]: starts it, sets APP and T0
  T0=$(date +%s%N)
  "$@" > /dev/null 2>&1 &
  APP=$!
}
first_frame() { "$PROBE" "$APP" "$WORK/want-1.rgb" $W $H --since-ns "$T0" --timeout-ms 5000; }
cpu_percent() {  # over 5 s of waiting
  local hz before after
  hz=$(getconf CLK_TCK)
  before=$(awk '{print $14 + $15}' "/proc/$APP/stat")
  sleep 5
  after=$(awk '{print $14 + $15}' "/proc/$APP/stat")
  printf '%.2f' "$(echo "scale=3; ($after - $before) * 100 / $hz / 5" | bc)"
}
cpu_ns() { cat /proc/"$APP"/task/*/schedstat 2>/dev/null | awk '{ns += $1} END {printf "%.0f\n", ns}'; }  # all its threads
peak_mib() { awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$APP/status"; }

: > "$WORK/fill-cpu"; : > "$WORK/frames-volgauge"; : > "$WORK/frames-anchor"; : > "$WORK/keys"; : > "$WORK/keys-anchor"; : > "$WORK/esc-volgauge"; : > "$WORK/esc-anchor"
for run in $(seq "$RUNS"); do
  # The bare window: first frame, a key to the next picture, Esc to the end.
  start "$ANCHOR" "$WORK/picture.bmp" "$WORK/picture-2.bmp"
  first_frame >> "$WORK/frames-anchor"
  sleep 0.3
  "$PROBE" "$APP" "$WORK/want-2.rgb" $W $H --region $CENTRE --key d --timeout-ms 2000 >> "$WORK/keys-anchor"
  sleep 0.2
  "$PROBE" "$APP" "$WORK/want-2.rgb" $W $H --key Escape --exit --timeout-ms 2000 >> "$WORK/esc-anchor"
  stop_app
  # volgauge, with a sound device that wakes like a real one (SDL's dummy driver).
  SDL_AUDIODRIVER=dummy start "$VOLGAUGE"
  first_frame >> "$WORK/frames-volgauge"
  # Keys to figures: D: (its fill follows), then C: again.
  sleep 0.3
  "$PROBE" "$APP" "$WORK/want-2.rgb" $W $H --region $CENTRE --key d --timeout-ms 2000 >> "$WORK/keys"
  sleep 0.5
  "$PROBE" "$APP" "$WORK/want-3.rgb" $W $H --region $CENTRE --key c --timeout-ms 2000 >> "$WORK/keys"
  if [ "$run" = 1 ]; then
    # Waiting after sound: the device has been taken and let go again.
    sleep 1
    cpu_volgauge=$(cpu_percent) peak_volgauge=$(peak_mib)
  fi
  sleep 0.5
  "$PROBE" "$APP" "$WORK/want-3.rgb" $W $H --key Escape --exit --timeout-ms 2000 >> "$WORK/esc-volgauge"
  stop_app
done
for run in $(seq "$RUNS"); do
  SDL_AUDIODRIVER=dummy start "$VOLGAUGE"
  first_frame > /dev/null
  sleep 0.3
  # The CPU time of E:'s pass, a 100 per cent fill.
  before=$(cpu_ns)
  xdotool key e
  # The fill lasts 0.43 s and waiting afterwards costs nothing: a second holds it all.
  sleep 1
  after=$(cpu_ns)
  echo "scale=1; ($after - $before) / 1000000" | bc >> "$WORK/fill-cpu"
  stop_app
done
start "$ANCHOR" "$WORK/picture.bmp"
first_frame > /dev/null
sleep 0.5
cpu_anchor=$(cpu_percent) peak_anchor=$(peak_mib)
stop_app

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
  for _ in $(seq 300); do ended "$APP" && break; sleep 0.01; done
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

frame_v=$(median < "$WORK/frames-volgauge") frame_a=$(median < "$WORK/frames-anchor")
echo "VolGauge against a bare SDL2 window with the same picture ($RUNS runs, medians; Xvfb $SCREEN, window ${W}x$H)"
printf '%-52s %10s %12s %7s\n' figure volgauge "bare window" ratio
printf '%-52s %10s %12s %7s\n' "start to the first complete frame, ms (C: empty)" "$frame_v" "$frame_a" "$(ratio "$frame_v" "$frame_a")"
spread() { sort -n "$1" | grep -v timeout | awk 'NR == 1 {lo = $1} {hi = $1} END {print lo "-" hi}'; }
max_v=$(sort -n "$WORK/frames-volgauge" | grep -v timeout | tail -1)
printf '%-52s %10s %12s %7s\n' "  its spread over the runs, ms (max: ratio to median)" "$(spread "$WORK/frames-volgauge")" \
  "$(spread "$WORK/frames-anchor")" "$(ratio "$max_v" "$frame_a")"
key_v=$(median < "$WORK/keys") key_a=$(median < "$WORK/keys-anchor")
printf '%-52s %10s %12s %7s\n' "key to its figures, ms" "$key_v" "$key_a" "$(ratio "$key_v" "$key_a")"
printf '%-52s %10s %12s %7s\n' "CPU time of a 100 per cent fill's pass, ms" "$(median < "$WORK/fill-cpu")" - -
printf '%-52s %10s %12s %7s\n' "CPU while waiting for a key, %" "$cpu_volgauge" "$cpu_anchor" -
printf '%-52s %10s %12s %7s\n' "peak memory, MiB" "$peak_volgauge" "$peak_anchor" "$(ratio "$peak_volgauge" "$peak_anchor")"
esc_v=$(median < "$WORK/esc-volgauge") esc_a=$(median < "$WORK/esc-anchor")
printf '%-52s %10s %12s %7s\n' "Esc to the end of the process, ms (nothing sounding)" "$esc_v" "$esc_a" "$(ratio "$esc_v" "$esc_a")"
printf '%-52s %10s %12s %7s\n' "last sound to the end of the sound stream, ms" "$(awk '{print $1}' "$WORK/tails" | median)" - -
printf '%-52s %10s %12s %7s\n' "100 per cent fill, first click to last, s" "$(awk '{print $2}' "$WORK/tails" | median)" - -
echo "(clicks heard in the fill: $(awk '{print $3}' "$WORK/tails" | median); timeouts: $(cat "$WORK"/frames-* "$WORK"/keys* "$WORK"/esc-* | grep -c timeout))"
