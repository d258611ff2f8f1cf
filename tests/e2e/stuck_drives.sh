#!/usr/bin/env bash
# Drives that are slow or stuck: FUSE filesystems whose every operation takes
# 100 ms (D:), that never answers a question about its space (E:), and that
# never answer at all (F: and G:). The screen shows
# "Working..........." at once, the missing-disk message within 1.2 s for the
# stuck drive, Esc ends the program within 1 s every time, and the other drives
# keep working.
# usage: stuck_drives.sh VOLGAUGE VOLGAUGE-SIM SLOW-FS OUTDIR
set -uo pipefail
. "$(dirname "$0")/../lib/checks.sh"
# The FUSE mounts are seen by nothing else and go with the check.
private_mount_namespace "$@" || skip "no mount namespace of its own can be made here (unshare -m)"
VOLGAUGE=$(realpath "$1")
SIM=$(realpath "$2")
SLOW_FS=$(realpath "$3")
OUT=$(realpath -m "$4")
HERE=$(cd "$(dirname "$0")" && pwd)
DRIVE="$HERE/xvfb-drive" CHECK="$HERE/check.py"
[ -c /dev/fuse ] || skip "no /dev/fuse on this machine"
need_tools Xvfb:xvfb xdotool:xdotool import:imagemagick python3:python3 \
  fusermount3:fuse3
rm -rf "$OUT" && mkdir -p "$OUT"

ROOT=$(mktemp -d)
FS_PIDS=()
mounted() { grep -q " $1 " /proc/self/mountinfo; }
cleanup() {
  # The daemons first: their end aborts every call still waiting on them.
  for pid in "${FS_PIDS[@]}"; do kill -9 "$pid" 2> /dev/null; done
  for m in "$ROOT/slow" "$ROOT/stuck" "$ROOT/dead" "$ROOT/dead2"; do
    mounted "$m" && { fusermount3 -u -z "$m" 2> /dev/null || umount -l "$m" 2> /dev/null; }
  done
  for pid in "${FS_PIDS[@]}"; do wait "$pid" 2> /dev/null; done
  rm -rf "$ROOT"
}
trap cleanup EXIT
mkdir -p "$ROOT/c" "$ROOT/slow" "$ROOT/stuck" "$ROOT/dead" "$ROOT/dead2"
"$SLOW_FS" "$ROOT/slow" 100 > "$OUT/slow_fs.txt" 2>&1 & FS_PIDS+=($!)
"$SLOW_FS" "$ROOT/stuck" stuck > "$OUT/stuck_fs.txt" 2>&1 & FS_PIDS+=($!)
"$SLOW_FS" "$ROOT/dead" dead > "$OUT/dead_fs.txt" 2>&1 & FS_PIDS+=($!)
"$SLOW_FS" "$ROOT/dead2" dead > "$OUT/dead2_fs.txt" 2>&1 & FS_PIDS+=($!)
all_mounted() {
  mounted "$ROOT/slow" && mounted "$ROOT/stuck" && mounted "$ROOT/dead" && mounted "$ROOT/dead2"
}
mounted_or_ended() {
  all_mounted && return 0
  for pid in "${FS_PIDS[@]}"; do process_ended "$pid" && return 0; done
  return 1
}
wait_until 30 "the FUSE filesystems" mounted_or_ended
all_mounted ||
  skip "FUSE filesystems cannot be mounted here ($(head -1 "$OUT/slow_fs.txt"))"
echo "drives: C: a folder; FUSE D: at 100 ms an operation, E: stuck on its space, F: and G: dead"

figures() {  # DIR -> SIZE,FREE as the machine reads them
  python3 -c 'import os,sys; s=os.statvfs(sys.argv[1]); print(f"{s.f_blocks*s.f_frsize},{s.f_bavail*s.f_frsize}")' "$1"
}
export VOLGAUGE_DRIVES="C=$ROOT/c;D=$ROOT/slow;E=$ROOT/stuck;F=$ROOT/dead;G=$ROOT/dead2"
cd "$ROOT/c"
unset SDL_VIDEODRIVER SDL_AUDIODRIVER

# The letter map names each drive's filesystem; the dead ones together cost the limit once (1 s).
start=$(date +%s%N)
"$VOLGAUGE" --drives > "$OUT/drives.txt" 2>&1
rc=$? ms=$((($(date +%s%N) - start) / 1000000))
want="C:  $ROOT/c  $(findmnt -n -o FSTYPE -T "$ROOT/c")  $(findmnt -n -o SOURCE -T "$ROOT/c")
D:  $ROOT/slow  fuse.slow_fs  slow_fs
E:  $ROOT/stuck  fuse.slow_fs  slow_fs
F:  $ROOT/dead  -  -
G:  $ROOT/dead2  -  -"
if [ "$rc" = 0 ] && [ "$(cat "$OUT/drives.txt")" = "$want" ] && [ "$ms" -lt 1800 ]; then
  echo "ok: --drives in $ms ms"
else
  fail "--drives (exit code $rc, $ms ms): $(cat "$OUT/drives.txt") -- expected: $want"
fi

# The screens: each compared with volgauge-sim's rendering of the same machine.
"$SIM" --drive "C=$(figures "$ROOT/c")" --drive D=4096000,1024000 --drive E=notready \
  --drive F=notready --drive G=notready --cwd 'C:\' --keys "d e d e f Esc" --screens "$OUT/sim" 2> "$OUT/sim.txt"
# "Working" is looked at 80 ms after the key: while D: answers, at once.
"$DRIVE" -o "$OUT/run" -t 20 -k "pass d sleep:80 shot:w1 pass shot:s2 e pass shot:s3 \
  d sleep:80 shot:w4 pass shot:s4 e pass shot:s5 f pass shot:s6 Escape" -- "$VOLGAUGE" > "$OUT/drive.txt" 2>&1
rc=$?
[ "$rc" = 0 ] && echo "ok: exit code 0" || fail "exit code $rc, expected 0 ($(tail -1 "$OUT/drive.txt"))"
# How soon each pass was on screen after its key: the stuck drive within 1.2 s, then at once.
within() {  # PASS MS WHAT
  local ms
  ms=$(sed -n "s/^PASS $1 after \([0-9]*\) ms$/\1/p" "$OUT/drive.txt")
  [ -n "$ms" ] && [ "$ms" -le "$2" ] && echo "ok: $3 in $ms ms" || fail "$3 in ${ms:-no} ms, more than $2"
}
within 3 1200 "the stuck drive's message"
within 5 400 "the stuck drive's message again"
within 6 400 "the dead drive's message"
shows_working() {  # SHOT: the centre panel holds "Working..........." and nothing else
  python3 - "$1" <<'PY'

import subprocess, sys
path = sys.argv[1]
w, h = map(int, subprocess.check_output(["identify", "-format", "%w %h", path]).split())
data = subprocess.check_output(["convert", path, "-depth", "8", "rgb:-"])
pw, ph = (w, w * 3 // 4) if w * 3 <= h * 4 else (h * 4 // 3, h)
px, py = (w - pw) // 2, (h - ph) // 2
def at(x, y):  # a pixel of the 640 x 480 screen
    wx, wy = px + (2 * x + 1) * pw // 1280, py + (2 * y + 1) * ph // 960
    i = (wy * w + wx) * 3
    return data[i:i + 3]
face, white, stray = at(300, 255), 0, 0
for y in range(188, 261):          # inside the centre panel
    for x in range(203, 396):
        if 206 <= y <= 221 and 226 <= x <= 342:   # where the pass head writes the word
            white += at(x, y) == b"\xff\xff\xff"
        else:
            stray += at(x, y) != face
sys.exit(0 if white >= 40 and stray == 0 else 1)
PY
}
working() {  # SHOT
  if shows_working "$1"; then echo "ok: $1 shows Working..........."; else fail "$1 does not show Working..........."; fi
}
working "$OUT/run/w1.png"
working "$OUT/run/w4.png"
python3 "$CHECK" screen "$OUT/run/s2.png" "$OUT/sim-2.png" || fail "the slow drive's figures"
python3 "$CHECK" screen "$OUT/run/s3.png" "$OUT/sim-3.png" || fail "the stuck drive within 1.2 s"
python3 "$CHECK" screen "$OUT/run/s4.png" "$OUT/sim-4.png" || fail "the slow drive after the stuck one"
python3 "$CHECK" screen "$OUT/run/s5.png" "$OUT/sim-5.png" || fail "the stuck drive again, at once while it stays stuck"
python3 "$CHECK" screen "$OUT/run/s6.png" "$OUT/sim-6.png" || fail "the dead drive, found stuck at start: at once"

# Esc while a query of the stuck drive waits, and right after one: the
# process ends, reaped, with exit code 0, within 1 s each time.
start_private_xvfb 1280x1024x24 || { echo "FAIL: Xvfb did not start"; exit 1; }
# A window's screen now, and whether it shows "Working...........".
working_now() { timeout 10 import -window "$1" "$OUT/esc-now.png" 2> /dev/null && shows_working "$OUT/esc-now.png"; }
for trial in 1 2 3 4 5; do
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$VOLGAUGE" > "$OUT/esc-$trial.txt" 2>&1 & APP=$!
  if ! wait_window "$APP" 30; then
    fail "trial $trial: no window ($(cat "$OUT/esc-$trial.txt"))"; kill -9 "$APP" 2> /dev/null; wait "$APP"; continue
  fi
  window=$WID
  watch_titles "$window" "$OUT/esc-$trial-titles.txt"
  # The first pass (C:) is on screen and its meter has finished.
  wait_passes "$OUT/esc-$trial-titles.txt" 1 30 && wait_stable "$window" 30
  # Trials 1 to 3 press Esc while E:'s query waits ("Working" is on screen only then);
  # 4 and 5 after it has given up (its pass is shown).
  xdotool key --window "$window" e 2> /dev/null
  if [ "$trial" -le 3 ]; then
    wait_until 1 "Working on screen" working_now "$window"
  else
    wait_passes "$OUT/esc-$trial-titles.txt" 2 30
  fi
  start=$(date +%s%N)
  # To the focused window, so the release is sent too: sent to our window, it would find the
  # window gone once Esc has ended the program, and Escape would stay held on this server.
  xdotool key Escape
  ended=1
  wait_exit "$APP" 1 2> /dev/null || ended=""
  if [ -z "$ended" ]; then
    fail "trial $trial: still running 1 s after Esc"
    kill -9 "$APP"
  fi
  wait "$APP"
  rc=$?
  ms=$((($(date +%s%N) - start) / 1000000))
  [ -n "$ended" ] && [ "$rc" = 0 ] && echo "ok: trial $trial: Esc ended it in $ms ms, exit code 0"
  [ -n "$ended" ] && [ "$rc" != 0 ] && fail "trial $trial: exit code $rc"
done
stop_private_xvfb

end_checks "stuck-drive"
