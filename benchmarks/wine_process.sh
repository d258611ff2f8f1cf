#!/usr/bin/env bash
# Figures of VOLGAUGE.EXE under Wine in a window on a private Xvfb, side by side
# with a bare Win32 window showing the same picture (ANCHOR.EXE): start to the
# first complete frame and peak memory. Both start held at a gate (start_gate)
# that frame_probe opens once it listens for the window's drawing, and are timed
# from then. Wine is not Windows: the figures are informative only. Every
# wait has a limit; the programs are stopped before the wineserver, and the
# wineserver before the X server.
# usage: wine_process.sh VOLGAUGE.EXE VOLGAUGE-SIM [RUNS [ANCHOR.EXE]]
#   frame_probe and start_gate from the build beside VOLGAUGE-SIM; ANCHOR.EXE by default from
#   the Windows build beside VOLGAUGE.EXE (benchmarks/windows/ANCHOR.EXE)
set -uo pipefail
[ $# -ge 2 ] || { echo "usage: wine_process.sh VOLGAUGE.EXE VOLGAUGE-SIM [RUNS [ANCHOR.EXE]]" >&2; exit 2; }
EXE=$(realpath "$1") SIM=$(realpath "$2") RUNS=${3:-5}
ANCHOR=$(realpath -m "${4:-$(dirname "$EXE")/../../benchmarks/windows/ANCHOR.EXE}")
PROBE=$(realpath -m "$(dirname "$SIM")/benchmarks/frame_probe")
GATE_TOOL=$(dirname "$PROBE")/start_gate
for file in "$EXE" "$ANCHOR" "$SIM" "$PROBE" "$GATE_TOOL"; do
  [ -f "$file" ] || { echo "wine_process.sh: $file is not built" >&2; exit 2; }
done
WINE=$(command -v wine64 || command -v wine || ls /usr/lib/wine/wine64 2>/dev/null) ||
  { echo "wine_process.sh: wine64 is missing (scripts/install-deps.sh)" >&2; exit 2; }
WINESERVER=$(command -v wineserver || ls "$(dirname "$(realpath "$WINE")")"/wineserver 2>/dev/null) ||
  { echo "wine_process.sh: wineserver is missing" >&2; exit 2; }
for tool in Xvfb xdotool convert python3 bc; do
  command -v $tool > /dev/null || { echo "wine_process.sh: $tool is missing (scripts/install-deps.sh)" >&2; exit 2; }
done
. "$(dirname "$0")/process_tools.sh"
WORK=$(mktemp -d)
APP="" XVFB=""
export WINEPREFIX="$WORK/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d"
cleanup() {
  stop_app
  timeout 10 "$WINESERVER" -k 2>/dev/null
  timeout 10 "$WINESERVER" -w 2>/dev/null
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null && timeout 5 tail --pid="$XVFB" -f /dev/null
  cd /
  mountpoint -q "$WORK/d" 2>/dev/null && { umount "$WORK/d" 2>/dev/null || umount -l "$WORK/d"; }
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# A drive whose figures stay put (a folder on a busy disk changes while we look).
mkdir -p "$WORK/d"
mount -t tmpfs -o size=4m vgwbench "$WORK/d" 2>/dev/null ||
  echo "(no tmpfs: the frame may never match if the disk is busy, and the figures time out)"
start_private_xvfb 1280x1024x24 "$WORK/display" || { echo "wine_process.sh: Xvfb did not start" >&2; exit 1; }
timeout 120 "$WINE" wineboot -i > /dev/null 2>&1 || { echo "wine_process.sh: wineboot: timeout or failure" >&2; exit 1; }
# Wine's mount manager reads the drive letters when the prefix's services start.
timeout 10 "$WINESERVER" -k 2>/dev/null
timeout 30 "$WINESERVER" -w 2>/dev/null || { echo "wine_process.sh: wineserver did not end: timeout" >&2; exit 1; }
ln -s "$WORK/d" "$WINEPREFIX/dosdevices/d:"
figures=$(python3 -c 'import os,sys; s=os.statvfs(sys.argv[1]); print(f"{s.f_blocks*s.f_frsize},{s.f_bavail*s.f_frsize}")' "$WORK/d")
# Wine's services are up before the clock starts, as they are on Windows.
timeout 60 "$WINE" cmd /c exit > /dev/null 2>&1 || { echo "wine_process.sh: Wine's services: timeout or failure" >&2; exit 1; }
cd "$WORK/d"
"$SIM" --drive "C=1,1" --drive "D=$figures" --drive "Z=1,1" --keys Esc --screens "$WORK/sim" -- d 2>/dev/null
convert "$WORK/sim-1.png" -depth 8 rgb:"$WORK/want.rgb"
# The anchor's picture lies outside D:, whose figures it would change; Wine's Z: is /.
convert "$WORK/sim-1.png" -type truecolor BMP3:"$WORK/picture.bmp"
PICTURE="Z:$(tr / '\\' <<< "$WORK/picture.bmp")"
W=640 H=480

# The process started is the Windows program itself: the gate and then Wine's
# loader exec into it under the same pid, which carries the window (_NET_WM_PID)
# and the memory.
measure() {  # NAME PROGRAM [ARGS]: first frame and, once it has settled, peak memory
  local name=$1 frame
  shift
  traced "$WINE" "$@"
  frame=$("$PROBE" "$APP" "$WORK/want.rgb" $W $H --gate "$GATE" --timeout-ms 10000)
  echo "$frame" >> "$WORK/frames-$name"
  if [ "$frame" != timeout ]; then
    sleep 1
    awk '/VmHWM/ {printf "%.1f\n", $2 / 1024}' "/proc/$APP/status" >> "$WORK/peaks-$name"
  fi
  stop_app
}

machine_before=$(machine_note)
for name in volgauge anchor; do : > "$WORK/frames-$name"; : > "$WORK/peaks-$name"; done
for _ in $(seq "$RUNS"); do
  measure anchor "$ANCHOR" "$PICTURE"
  measure volgauge "$EXE" d
done

frame_v=$(grep -v timeout "$WORK/frames-volgauge" | median) frame_a=$(grep -v timeout "$WORK/frames-anchor" | median)
peak_v=$(median < "$WORK/peaks-volgauge") peak_a=$(median < "$WORK/peaks-anchor")
echo "VOLGAUGE.EXE against a bare Win32 window with the same picture, under $("$WINE" --version) ($RUNS runs, medians; Xvfb 1280x1024, window ${W}x$H)"
echo "before: $machine_before"
printf '%-52s %12s %12s %7s\n' figure VOLGAUGE.EXE "bare window" ratio
printf '%-52s %12s %12s %7s\n' "start to the first complete frame, ms (D: empty)" "$frame_v" "$frame_a" "$(ratio "$frame_v" "$frame_a")"
printf '%-52s %12s %12s %7s\n' "peak memory, MiB" "$peak_v" "$peak_a" "$(ratio "$peak_v" "$peak_a")"
timeouts=$(cat "$WORK"/frames-* | grep -c timeout)
echo "(timeouts: $timeouts)"
echo "after: $(machine_note)"
[ "$timeouts" = 0 ]
