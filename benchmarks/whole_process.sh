#!/usr/bin/env bash
# Figures of the whole program in a window on a private Xvfb: the time from start
# to the first complete frame, the CPU used while it waits for a key, and the
# peak memory. usage: whole_process.sh VOLGAUGE VOLGAUGE-SIM
set -euo pipefail
VOLGAUGE=$(realpath "$1") SIM=$(realpath "$2")
WORK=$(mktemp -d)
APP="" XVFB=""
trap 'kill $APP $XVFB 2>/dev/null; wait 2>/dev/null; cd /; umount "$WORK/c" 2>/dev/null; rm -rf "$WORK"' EXIT
mkdir -p "$WORK/c"
# A drive whose figures stay put (a folder on a busy disk changes while we look).
mount -t tmpfs -o size=4m vgbench "$WORK/c" 2>/dev/null || echo "(no tmpfs: the frame may never match if the disk is busy)"
export VOLGAUGE_DRIVES="C=$WORK/c"
figures=$(python3 -c 'import os,sys; s=os.statvfs(sys.argv[1]); print(f"{s.f_blocks*s.f_frsize},{s.f_bavail*s.f_frsize}")' "$WORK/c")
"$SIM" --drive "C=$figures" --keys Esc --screens "$WORK/sim" 2>/dev/null
convert "$WORK/sim-1.png" -depth 8 rgb:"$WORK/want.rgb"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XVFB=$!
while [ ! -s "$WORK/display" ]; do sleep 0.01; done
export DISPLAY=":$(head -1 "$WORK/display")"
cd "$WORK/c"
start=$(date +%s.%N)
"$VOLGAUGE" & APP=$!
# The first complete frame: the window shows what the simulated PC shows at the first key read.
until wid=$(xdotool search --onlyvisible --pid $APP 2>/dev/null | tail -1) && [ -n "$wid" ] &&
      import -window "$wid" -depth 8 rgb:"$WORK/got.rgb" 2>/dev/null && cmp -s "$WORK/got.rgb" "$WORK/want.rgb"; do
  sleep 0.005
done
frame=$(echo "$(date +%s.%N) - $start" | bc)
ticks() { awk '{print $14 + $15}' /proc/$APP/stat; }
before=$(ticks); sleep 5; after=$(ticks)
hz=$(getconf CLK_TCK)
peak=$(awk '/VmHWM/ {print $2}' /proc/$APP/status)
echo "first complete frame: $(printf %.3f "$frame") s (paced drawing included)"
echo "CPU while waiting for a key: $(echo "scale=2; ($after - $before) * 100 / $hz / 5" | bc) %"
echo "peak memory: $((peak / 1024)) MiB"
