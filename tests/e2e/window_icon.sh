#!/usr/bin/env bash
# On X11 the window carries our icon: its _NET_WM_ICON is packaging/linux/volgauge-64.bmp,
# pixel for pixel (SDL's ARGB, rows from the top), as xprop reads it.
# usage: window_icon.sh VOLGAUGE ICON-BMP OUTDIR
set -uo pipefail
VOLGAUGE=$(realpath "$1")
BMP=$(realpath "$2")
OUT=$(realpath -m "$3")
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../lib/checks.sh"
need_tools Xvfb:xvfb xdotool:xdotool xprop:x11-utils python3:python3
rm -rf "$OUT" && mkdir -p "$OUT/c"
XVFB="" APP_PID=""
trap '[ -n "$APP_PID" ] && kill -KILL "$APP_PID" 2>/dev/null; stop_private_xvfb' EXIT
XVFB_LOG="$OUT/xvfb.txt" start_private_xvfb 1024x768x24 "$OUT/display" ||
  { echo "FAIL: Xvfb did not start: $(cat "$OUT/xvfb.txt")"; exit 1; }
unset WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy VOLGAUGE_DRIVES="C=$OUT/c"

"$VOLGAUGE" > "$OUT/stdout.txt" 2> "$OUT/stderr.txt" &
APP_PID=$!
wait_window "$APP_PID" 10 || { echo "FAIL: no window within 10 s ($(cat "$OUT/stderr.txt"))"; exit 1; }
xprop -id "$WID" -notype 32c _NET_WM_ICON > "$OUT/net_wm_icon.txt" 2>&1
# To the focused window, so the release is sent too: sent to our window, it would find the
# window gone once Esc has ended the program, and Escape would stay held on this server.
xdotool key Escape
ended=yes
wait_exit "$APP_PID" 10 || { ended=""; kill -KILL "$APP_PID"; }
wait "$APP_PID"
rc=$?
APP_PID=""
[ -n "$ended" ] || { echo "FAIL: still running 10 s after Esc"; exit 1; }
[ "$rc" = 0 ] || { echo "FAIL: exit code $rc after Esc"; exit 1; }

python3 - "$BMP" "$OUT/net_wm_icon.txt" <<'PYTHON'
import struct, sys
bmp = open(sys.argv[1], "rb").read()
offset, = struct.unpack_from("<I", bmp, 10)
width, height, _, bits = struct.unpack_from("<iiHH", bmp, 18)
masks = struct.unpack_from("<IIII", bmp, 54)
assert bits == 32 and masks == (0xFF0000, 0xFF00, 0xFF, 0xFF000000), "not a 32-bit ARGB BMP"
rows = [struct.unpack_from("<%dI" % width, bmp, offset + 4 * width * y) for y in range(abs(height))]
if height > 0:
    rows.reverse()  # a BMP's rows go from the bottom
want = [width, abs(height)] + [pixel for row in rows for pixel in row]
said = open(sys.argv[2]).read()
if "=" not in said:
    sys.exit("FAIL: the window has no _NET_WM_ICON: " + said.strip())
got = [int(n) for n in said.split("=", 1)[1].replace(",", " ").split()]
if got[:2] != want[:2]:
    sys.exit("FAIL: _NET_WM_ICON is %s, the icon %dx%d" % ("x".join(map(str, got[:2])), width, abs(height)))
wrong = sum(1 for a, b in zip(got[2:], want[2:]) if a != b) + abs(len(got) - len(want))
if wrong:
    sys.exit("FAIL: _NET_WM_ICON differs from the icon in %d of %d pixels" % (wrong, len(want) - 2))
print("ok: the window's _NET_WM_ICON is our icon, %dx%d, pixel for pixel" % (width, abs(height)))
PYTHON
