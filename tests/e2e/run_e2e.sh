#!/usr/bin/env bash
# End-to-end tests of volgauge as a person uses it: a window on a private Xvfb,
# keys and clicks sent with xdotool, screenshots compared pixel for pixel with
# volgauge-sim's rendering of the same machine, the sound captured by SDL's disk
# audio driver and analysed.
# usage: run_e2e.sh VOLGAUGE VOLGAUGE-SIM CLOSE-WINDOW OUTDIR
set -uo pipefail
. "$(dirname "$0")/../lib/checks.sh"
# Its tmpfs drives are seen by nothing else and go with it.
private_mount_namespace "$@"
need_tools Xvfb:xvfb xdotool:xdotool import:imagemagick python3:python3
VOLGAUGE=$(realpath "$1")
SIM=$(realpath "$2")
export CLOSE_TOOL
CLOSE_TOOL=$(realpath "$3")
OUT=$(realpath -m "$4")
HERE=$(cd "$(dirname "$0")" && pwd)
DRIVE="$HERE/xvfb-drive" CHECK="$HERE/check.py"
rm -rf "$OUT" && mkdir -p "$OUT"

# Drives of known size: tmpfs mounts where this may mount, else temporary folders.
ROOT=$(mktemp -d)
cleanup() {
  cd /
  unmount_drives "$ROOT"/c "$ROOT"/d
  rm -rf "$ROOT"
}
trap cleanup EXIT
full_and_half_drives "$ROOT/c" "$ROOT/d"
figures() {  # DIR -> SIZE,FREE as the machine reads them
  python3 -c 'import os,sys; s=os.statvfs(sys.argv[1]); print(f"{s.f_blocks*s.f_frsize},{s.f_bavail*s.f_frsize}")' "$1"
}
C=$(figures "$ROOT/c") D=$(figures "$ROOT/d")
export VOLGAUGE_DRIVES="C=$ROOT/c;D=$ROOT/d;E=$ROOT/gone"
SIM_DRIVES=(--drive "C=$C" --drive "D=$D" --drive E=notready)
cd "$ROOT/c"
unset SDL_VIDEODRIVER SDL_AUDIODRIVER

# run NAME "STEPS" [xvfb-drive options]: the program in a window.
run() {
  local name=$1 steps=$2
  shift 2
  mkdir -p "$OUT/$name"
  "$DRIVE" -o "$OUT/$name" -t 20 "$@" -k "$steps" -- "$VOLGAUGE" > "$OUT/$name/drive.txt" 2>&1
  local rc=$?
  grep -q "^NO " "$OUT/$name/drive.txt" && fail "$name: $(grep -A1 "^NO " "$OUT/$name/drive.txt" | tr '\n' ' ')"
  return $rc
}
sim() {  # NAME KEYS [more options]
  local name=$1 keys=$2
  shift 2
  mkdir -p "$OUT/$name"
  "$SIM" "${SIM_DRIVES[@]}" --cwd 'C:\' --keys "$keys" --screens "$OUT/$name/sim" \
    --draw-log "$OUT/$name/draw.txt" --sound "$OUT/$name/sound.txt" "$@" 2> "$OUT/$name/sim.txt"
}
same_screen() {  # SHOT SIMSCREEN
  python3 "$CHECK" screen "$1" "$2" || failures=$((failures + 1))
}

echo "== drives, letters, the meter's clicks and the missing-disk beep (VGA)"
sim vga "d e Esc"
run vga "pass shot:s1 d pass shot:s2 e pass shot:s3 Escape" -a
expect_exit "Esc" 0 $?
for i in 1 2 3; do same_screen "$OUT/vga/s$i.png" "$OUT/vga/sim-$i.png"; done
python3 "$CHECK" fills "$OUT/vga/audio.raw" "$OUT/vga/draw.txt" | tee "$OUT/vga/fills.txt"
[ "${PIPESTATUS[0]}" = 0 ] || failures=$((failures + 1))
python3 "$CHECK" beep "$OUT/vga/audio.raw" || failures=$((failures + 1))

echo "== Shift, the at sign and a key without a character"
sim keys "D @ F1 Esc"
# F1 is two key reads, 0 and then its scan code: two passes.
run keys "pass shift+d pass shot:s2 at pass shot:s3 F1 pass pass shot:s5 Escape"
expect_exit "keys" 0 $?
for i in 2 3 5; do same_screen "$OUT/keys/s$i.png" "$OUT/keys/sim-$i.png"; done

echo "== a click on a drive button is its letter"
sim click "d Esc"
# D:'s button: the row starts at x 50 and steps by 20, its squares reach 7 left and 5 above the label.
run click "pass click:113,419 pass shot:s2 Escape"
expect_exit "click" 0 $?
same_screen "$OUT/click/s2.png" "$OUT/click/sim-2.png"

echo "== Ctrl+Break, window close"
run break "pass ctrl+Pause"
expect_exit "Ctrl+Break" 255 $?
run close "pass close"
expect_exit "window close" 0 $?

echo "== each adapter's own mode and colours"
for adapter in cga ega egamono herc; do
  sim "$adapter" "Esc" --adapter "$adapter"
  VOLGAUGE_ADAPTER=$adapter run "$adapter" "pass shot:s1 Escape"
  expect_exit "$adapter" 0 $?
  same_screen "$OUT/$adapter/s1.png" "$OUT/$adapter/sim-1.png"
done

echo "== the window's title names the drive shown; the window's size suits the desktop"
same_title() {  # FILE WANT-REGEX
  grep -qxE "$2" "$1" && echo "ok: title '$(cat "$1")'" || fail "title '$(cat "$1" 2>/dev/null)', expected /$2/"
}
shares='[0-9]+% used, [0-9]+% free'
if mountpoint -q "$ROOT/c"; then shares_c='100% used, 0% free' shares_d='50% used, 50% free'
else shares_c=$shares shares_d=$shares; fi
sim title "d e Esc"
# 1920 x 1080: twice the 640 x 480 picture fits in nine tenths of it.
run title "pass title:t1 d pass title:t2 shot:s2 e pass title:t3 Escape" -s 1920x1080
expect_exit "title" 0 $?
same_title "$OUT/title/t1.txt" "VolGauge - C: $ROOT/c - $shares_c"
same_title "$OUT/title/t2.txt" "VolGauge - D: $ROOT/d - $shares_d"
same_title "$OUT/title/t3.txt" "VolGauge"
size=$(identify -format %wx%h "$OUT/title/s2.png" 2>/dev/null)
[ "$size" = 1280x960 ] && echo "ok: 1280x960 on 1920x1080" || fail "window $size on 1920x1080, expected 1280x960"
same_screen "$OUT/title/s2.png" "$OUT/title/sim-2.png"
sim small "Esc"
run small "pass shot:s1 Escape" -s 1024x768
expect_exit "small" 0 $?
size=$(identify -format %wx%h "$OUT/small/s1.png" 2>/dev/null)
[ "$size" = 640x480 ] && echo "ok: 640x480 on 1024x768" || fail "window $size on 1024x768, expected 640x480"
same_screen "$OUT/small/s1.png" "$OUT/small/sim-1.png"

echo "== no display, no adapter, bad settings"
nodisplay() {  # NAME WANT-EXIT WANT-STDERR-REGEX [env settings]
  local name=$1 want=$2 regex=$3
  shift 3
  mkdir -p "$OUT/$name"
  # No controlling terminal: the console line falls back to standard error.
  env -u DISPLAY -u WAYLAND_DISPLAY "$@" setsid -w "$VOLGAUGE" > "$OUT/$name/stdout.txt" 2> "$OUT/$name/stderr.txt"
  expect_exit "$name" "$want" $?
  [ -s "$OUT/$name/stdout.txt" ] && fail "$name: standard output is not empty"
  grep -qE "$regex" "$OUT/$name/stderr.txt" || fail "$name: standard error lacks /$regex/: $(cat "$OUT/$name/stderr.txt")"
  [ "$(grep -c . "$OUT/$name/stderr.txt")" = 1 ] || fail "$name: more than one line on standard error"
}
nodisplay no-display 1 '^Graphics Error:  Graphics hardware not detected$'
nodisplay adapter-none 1 '^Graphics Error:  Graphics hardware not detected$' VOLGAUGE_ADAPTER=none
nodisplay bad-adapter 1 "^volgauge: VOLGAUGE_ADAPTER='tandy' names no adapter" VOLGAUGE_ADAPTER=tandy
nodisplay bad-drives 1 "^volgauge: VOLGAUGE_DRIVES='C:/': " VOLGAUGE_DRIVES=C:/
nodisplay bad-relative-drive 1 "is not absolute" "VOLGAUGE_DRIVES=C=/;D=home"
# With a terminal, the line goes to it and not to the redirected output.
if command -v script > /dev/null; then
  mkdir -p "$OUT/tty"
  env -u DISPLAY script -qfec "'$VOLGAUGE' > '$OUT/tty/stdout.txt' 2> '$OUT/tty/stderr.txt'" /dev/null > "$OUT/tty/terminal.txt"
  grep -q "Graphics Error:  Graphics hardware not detected" "$OUT/tty/terminal.txt" || fail "tty: the line is not on the terminal"
  [ -s "$OUT/tty/stdout.txt" ] && fail "tty: the redirected output caught the line"
  [ -s "$OUT/tty/stderr.txt" ] && fail "tty: standard error caught the line"
  echo "ok: console line on the terminal"
fi
for option in --help --version; do
  "$VOLGAUGE" "$option" > "$OUT/option.txt"
  expect_exit "$option" 0 $?
  grep -q volgauge "$OUT/option.txt" || fail "$option prints no usage text"
done
"$VOLGAUGE" --bogus > "$OUT/option.txt" 2>&1
expect_exit "--bogus" 1 $?

end_checks "end-to-end"
