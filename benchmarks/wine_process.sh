#!/usr/bin/env bash
# Figures of VOLGAUGE.EXE under Wine in a window on a private Xvfb: the time from
# start to the first complete frame and the peak memory of its process. Wine is
# not Windows: the figures are informative only.
# usage: wine_process.sh VOLGAUGE.EXE VOLGAUGE-SIM
set -euo pipefail
EXE=$(realpath "$1") SIM=$(realpath "$2")
WINE=$(command -v wine64 || command -v wine || ls /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || ls "$(dirname "$(realpath "$WINE")")"/wineserver)
WORK=$(mktemp -d)
APP="" XVFB=""
export WINEPREFIX="$WORK/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d"
trap 'kill $APP 2>/dev/null; "$WINESERVER" -k 2>/dev/null; kill $XVFB 2>/dev/null; wait 2>/dev/null; cd /; umount "$WORK/d" 2>/dev/null; rm -rf "$WORK"' EXIT
mkdir -p "$WORK/d"
# A drive whose figures stay put (a folder on a busy disk changes while we look).
mount -t tmpfs -o size=4m vgwbench "$WORK/d" 2>/dev/null || echo "(no tmpfs: the frame may never match if the disk is busy)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XVFB=$!
while [ ! -s "$WORK/display" ]; do sleep 0.01; done
export DISPLAY=":$(head -1 "$WORK/display")"
"$WINE" wineboot -i > /dev/null 2>&1
"$WINESERVER" -k 2>/dev/null || true
"$WINESERVER" -w 2>/dev/null || true
ln -s "$WORK/d" "$WINEPREFIX/dosdevices/d:"
figures=$(python3 -c 'import os,sys; s=os.statvfs(sys.argv[1]); print(f"{s.f_blocks*s.f_frsize},{s.f_bavail*s.f_frsize}")' "$WORK/d")
# Wine's services are up before the clock starts, as they are on Windows.
"$WINE" cmd /c exit > /dev/null 2>&1
cd "$WORK/d"
"$SIM" --drive "C=1,1" --drive "D=$figures" --drive "Z=1,1" --keys Esc --screens "$WORK/sim" -- d 2>/dev/null
convert "$WORK/sim-1.png" -depth 8 rgb:"$WORK/want.rgb"
start=$(date +%s.%N)
"$WINE" "$EXE" d & APP=$!
until wid=$(xdotool search --onlyvisible --pid $APP 2>/dev/null | tail -1) && [ -n "$wid" ] &&
      import -window "$wid" -depth 8 rgb:"$WORK/got.rgb" 2>/dev/null && cmp -s "$WORK/got.rgb" "$WORK/want.rgb"; do
  sleep 0.005
done
frame=$(echo "$(date +%s.%N) - $start" | bc)
sleep 1
peak=$(awk '/VmHWM/ {print $2}' /proc/$APP/status)
echo "first complete frame under Wine: $(printf %.3f "$frame") s (paced drawing included)"
echo "peak memory of the process under Wine: $((peak / 1024)) MiB"
