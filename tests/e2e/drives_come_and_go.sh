#!/usr/bin/env bash
# A drive that comes and goes while volgauge runs on the mount table's letters:
# a loop-mounted ext4 image mounted meanwhile gets the letter after the last
# one at the next key, shows its own figures, can be unmounted while it is
# shown (nothing of the program holds it), and then loses its button.
# usage: drives_come_and_go.sh VOLGAUGE VOLGAUGE-SIM OUTDIR
set -uo pipefail
. "$(dirname "$0")/../lib/checks.sh"
# The loop mount is seen by nothing else and goes with the check.
private_mount_namespace "$@" || skip "no mount namespace of its own can be made here (unshare -m)"
VOLGAUGE=$(realpath "$1")
SIM=$(realpath "$2")
OUT=$(realpath -m "$3")
CHECK="$(cd "$(dirname "$0")" && pwd)/check.py"
need_tools Xvfb:xvfb xdotool:xdotool import:imagemagick python3:python3 \
  mkfs.ext4:e2fsprogs losetup:mount
rm -rf "$OUT" && mkdir -p "$OUT"

ROOT=$(mktemp -d)
XVFB="" APP="" TITLE_WATCH=""
cleanup() {
  [ -n "$APP" ] && kill -9 "$APP" 2> /dev/null
  [ -n "$TITLE_WATCH" ] && kill "$TITLE_WATCH" 2> /dev/null
  mountpoint -q "$ROOT/usb" 2> /dev/null && umount -l "$ROOT/usb"
  stop_private_xvfb
  rm -rf "$ROOT"
}
trap cleanup EXIT
mkdir -p "$ROOT/usb" "$ROOT/start"
truncate -s 4M "$ROOT/usb.img"
mkfs.ext4 -q -F "$ROOT/usb.img" > "$OUT/mkfs.txt" 2>&1 || { echo "FAIL: mkfs.ext4: $(cat "$OUT/mkfs.txt")"; exit 1; }
# Try the mount once before the run: without the right to mount, skip.
mount -o loop "$ROOT/usb.img" "$ROOT/usb" 2> "$OUT/mount.txt" ||
  skip "a loop mount cannot be made here: $(head -1 "$OUT/mount.txt")"
figures=$(python3 -c 'import os,sys; s=os.statvfs(sys.argv[1]); print(f"{s.f_blocks*s.f_frsize},{s.f_bavail*s.f_frsize}")' "$ROOT/usb")
umount "$ROOT/usb"

unset VOLGAUGE_DRIVES SDL_VIDEODRIVER
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null PATH=/usr/bin:/bin
cd "$ROOT/start"
letters=$("$VOLGAUGE" --drives | cut -c1)
last=$(echo "$letters" | tail -1)
new=$(printf "\\$(printf '%03o' $(($(printf '%d' "'$last") + 1)))")
[ "$last" = Z ] && skip "every letter is in use"
key=$(echo "$new" | tr 'A-Z' 'a-z')
echo "letters before: $(echo $letters); the new filesystem should be $new:"

# The sim's PC: the same letters (figures do not matter: only the new drive's are shown).
sim_drives=()
for letter in $letters; do sim_drives+=(--drive "$letter=1000,500"); done
"$SIM" "${sim_drives[@]}" --drive "$new=$figures" --cwd 'C:\' --keys "$key Esc" \
  --screens "$OUT/shown" 2> "$OUT/sim-shown.txt"
"$SIM" "${sim_drives[@]}" --cwd 'C:\' --keys "$key Esc" --screens "$OUT/gone" 2> "$OUT/sim-gone.txt"

start_private_xvfb 1280x1024x24 || { echo "FAIL: Xvfb did not start"; exit 1; }
"$VOLGAUGE" > "$OUT/stdout.txt" 2> "$OUT/stderr.txt" & APP=$!
wait_window "$APP" 30 || { fail "no window ($(cat "$OUT/stderr.txt"))"; exit 1; }
window=$WID
watch_titles "$window" "$OUT/titles.txt"
# pass N: the N-th pass is on screen and its meter has finished.
pass() { wait_passes "$OUT/titles.txt" "$1" 30 && wait_stable "$window" 30; }
pass 1
shot() { timeout 10 import -window "$window" "$OUT/$1.png"; }
# shows NAME SIM: the window shows SIM's screen now (the shot kept as NAME.png). A still picture
# can still be a meter filling on a busy machine, so the check waits for the screen itself.
shows() { shot "$1" && python3 "$CHECK" screen "$OUT/$1.png" "$2" > "$OUT/$1.txt"; }
# Neither the program nor its helpers sit in the start directory: none holds a filesystem busy.
for pid in "$APP" $(pgrep -P "$APP") $(for p in $(pgrep -P "$APP"); do pgrep -P "$p"; done); do
  cwd=$(readlink "/proc/$pid/cwd")
  [ "$cwd" = / ] && echo "ok: process $pid sits at /" || fail "process $pid sits in $cwd"
done

mount -o loop "$ROOT/usb.img" "$ROOT/usb" || fail "mount"
xdotool key --window "$window" "$key" 2> /dev/null
pass 2
wait_until 30 "the new drive $new: as the sim shows it" shows s1 "$OUT/shown-2.png" ||
  fail "the new drive $new: is not shown: $(cat "$OUT/s1.txt")"
cat "$OUT/s1.txt"
# Shown, and still it can be unmounted: nothing of the program holds it.
umount "$ROOT/usb" 2> "$OUT/umount.txt" && echo "ok: unmounted while shown" ||
  { fail "cannot unmount a drive while it is shown: $(cat "$OUT/umount.txt")"; umount -l "$ROOT/usb"; }
xdotool key --window "$window" "$key" 2> /dev/null
pass 3
wait_until 30 "the sim's screen without $new:" shows s2 "$OUT/gone-2.png" ||
  fail "the unmounted drive keeps its button: $(cat "$OUT/s2.txt")"
cat "$OUT/s2.txt"
# To the focused window, so the release is sent too: sent to our window, it would find the
# window gone once Esc has ended the program, and Escape would stay held on this server.
xdotool key Escape
wait_exit "$APP" 10 || fail "still running 10 s after Esc"
kill -9 "$APP" 2> /dev/null
wait "$APP"
rc=$?
APP=""
[ "$rc" = 0 ] && echo "ok: exit code 0" || fail "exit code $rc"

end_checks "come-and-go"
