#!/usr/bin/env bash
# VOLGAUGE.EXE's window shows our icon: under Wine, whose X11 driver hands the window's
# icons to X as _NET_WM_ICON, each picture there is the same-sized picture of
# packaging/windows/volgauge.ico, pixel for pixel.
# usage: window_icon.sh VOLGAUGE.EXE ICO OUTDIR
# Exit status 77: skipped, with the reason on standard output.
set -uo pipefail
EXE=$(realpath "$1") ICO=$(realpath "$2") OUT=$(realpath -m "$3")
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../lib/checks.sh"
WINE=$(command -v wine64 || command -v wine || ls /usr/lib/wine/wine64 2> /dev/null) ||
  skip "wine64 is not installed (scripts/install-deps.sh installs it where it can)"
need_tools Xvfb:xvfb xdotool:xdotool xprop:x11-utils icotool:icoutils convert:imagemagick python3:python3
WINESERVER=$(command -v wineserver || ls "$(dirname "$(realpath "$WINE")")"/wineserver 2> /dev/null) || true
rm -rf "$OUT" && mkdir -p "$OUT"
XVFB="" APP_PID=""
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2> /dev/null
  [ -n "$WINESERVER" ] && WINEPREFIX="$OUT/prefix" "$WINESERVER" -k 2> /dev/null
  stop_private_xvfb
  rm -rf "$OUT/prefix"
}
trap cleanup EXIT
start_private_xvfb 1024x768x24 "$OUT/display" || { echo "FAIL: Xvfb did not start"; exit 1; }
export WINEPREFIX="$OUT/prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d"
"$WINE" wineboot -i > "$OUT/wineboot.txt" 2>&1 || { echo "FAIL: wineboot: $(tail -3 "$OUT/wineboot.txt")"; exit 1; }

"$WINE" "$EXE" > "$OUT/stdout.txt" 2> "$OUT/stderr.txt" &
APP_PID=$!
wait_window "$APP_PID" 30 --name '^VolGauge' ||
  { echo "FAIL: no window within 30 s ($(head -3 "$OUT/stderr.txt"))"; exit 1; }
xprop -id "$WID" -notype 32c _NET_WM_ICON > "$OUT/net_wm_icon.txt" 2>&1
for size in 16 32; do
  icotool -x -w $size -o "$OUT/ico-$size.png" "$ICO" 2> /dev/null &&
    convert "$OUT/ico-$size.png" -depth 8 "rgba:$OUT/ico-$size.rgba"
done

python3 - "$OUT" <<'PYTHON'
import os, sys
out = sys.argv[1]
said = open(os.path.join(out, "net_wm_icon.txt")).read()
if "=" not in said:
    sys.exit("FAIL: the window has no _NET_WM_ICON: " + said.strip())
values = [int(n) for n in said.split("=", 1)[1].replace(",", " ").split()]
seen, failed, i = [], False, 0
while i + 2 <= len(values):
    width, height = values[i], values[i + 1]
    pixels = values[i + 2:i + 2 + width * height]
    i += 2 + width * height
    seen.append("%dx%d" % (width, height))
    path = os.path.join(out, "ico-%d.rgba" % width)
    if width != height or not os.path.exists(path):
        print("FAIL: a %dx%d picture, which the icon file does not have" % (width, height))
        failed = True
        continue
    rgba = open(path, "rb").read()
    # Where a pixel is wholly transparent its colour does not count.
    wrong = sum(1 for k, p in enumerate(pixels)
                if (p >> 24) != rgba[4 * k + 3] or
                (rgba[4 * k + 3] and (p & 0xFFFFFF) != int.from_bytes(rgba[4 * k:4 * k + 3], "big")))
    if wrong or len(pixels) != width * height:
        print("FAIL: the %dx%d picture differs from the icon file's in %d pixels" % (width, height, wrong))
        failed = True
if not seen:
    sys.exit("FAIL: _NET_WM_ICON holds no picture")
if failed:
    sys.exit(1)
print("ok: the window's icons (%s) are volgauge.ico's, pixel for pixel" % ", ".join(seen))
PYTHON
