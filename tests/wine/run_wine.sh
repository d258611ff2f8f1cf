#!/usr/bin/env bash
# End-to-end tests of VOLGAUGE.EXE as a person uses it on Windows, under Wine:
# a private Wine prefix whose extra drive letters are folders of known content,
# the real program in a window on a private Xvfb, keys and clicks sent with
# xdotool, screenshots compared pixel for pixel with volgauge-sim's rendering
# of the same machine (its drives as Wine reports them to DRIVEPROBE.EXE).
# Then the Windows machine's own tests (WINTESTS.EXE) in the same prefix.
# usage: run_wine.sh VOLGAUGE.EXE DRIVEPROBE.EXE WINTESTS.EXE VOLGAUGE-SIM CLOSE-WINDOW OUTDIR
# Exit status 77: skipped, with the reason on standard output.
set -uo pipefail
. "$(dirname "$0")/../lib/checks.sh"
# Its tmpfs drives are seen by nothing else and go with it.
private_mount_namespace "$@"
EXE=$(realpath "$1") PROBE=$(realpath "$2") UNIT_TESTS=$(realpath "$3") SIM=$(realpath "$4")
export CLOSE_TOOL
CLOSE_TOOL=$(realpath "$5")
OUT=$(realpath -m "$6")
HERE=$(cd "$(dirname "$0")" && pwd)
DRIVE="$HERE/../e2e/xvfb-drive" CHECK="$HERE/../e2e/check.py"
WINE=$(command -v wine64 || command -v wine || ls /usr/lib/wine/wine64 2>/dev/null) ||
  skip "wine64 is not installed (scripts/install-deps.sh installs it where it can)"
need_tools Xvfb:xvfb xdotool:xdotool import:imagemagick python3:python3 bc:bc
WINESERVER=$(command -v wineserver || ls "$(dirname "$(realpath "$WINE")")"/wineserver 2>/dev/null) || true
rm -rf "$OUT" && mkdir -p "$OUT"

ROOT=$(mktemp -d)
XVFB=""
cleanup() {
  cd /
  [ -n "$WINESERVER" ] && WINEPREFIX="$ROOT/prefix" "$WINESERVER" -k 2>/dev/null
  stop_private_xvfb
  unmount_drives "$ROOT"/d "$ROOT"/e
  rm -rf "$ROOT"
}
trap cleanup EXIT

# One X server and one Wine prefix for every run: Wine starts its services once.
start_private_xvfb 1280x1024x24 "$ROOT/display" || { echo "FAIL: Xvfb did not start"; exit 1; }
export WINEPREFIX="$ROOT/prefix" WINEDEBUG=-all
# No mono or gecko installers; no sound drivers but in the run that records its
# sound: the program must run on silent.
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d"
# D: full and E: half full: tmpfs mounts where this may mount, else temporary folders.
full_and_half_drives "$ROOT/d" "$ROOT/e"
start=$(date +%s.%N)
"$WINE" wineboot -i > "$OUT/wineboot.txt" 2>&1 || { echo "FAIL: wineboot: $(tail -3 "$OUT/wineboot.txt")"; exit 1; }
# Wine's mount manager reads the drive letters when the prefix's services start.
"$WINESERVER" -k 2>/dev/null
"$WINESERVER" -w 2>/dev/null
ln -s "$ROOT/d" "$WINEPREFIX/dosdevices/d:"
ln -s "$ROOT/e" "$WINEPREFIX/dosdevices/e:"
# F: a folder tree for the machine's own tests; G: a letter whose folder is gone.
LONG="a folder with a name long enough/and another one below it/so that the whole path/is longer than DOS shows"
mkdir -p "$ROOT/f/ONE/TWO" "$ROOT/f/$LONG"
echo note > "$ROOT/f/ONE/NOTE.TXT"
ln -s "$ROOT/f" "$WINEPREFIX/dosdevices/f:"
ln -s "$ROOT/gone" "$WINEPREFIX/dosdevices/g:"
echo "Wine prefix ready in $(printf %.1f "$(echo "$(date +%s.%N) - $start" | bc)") s"
# The simulated PC's drives as DRIVEPROBE.EXE saw Wine's.
sim_drives() {  # PROBE-OUTPUT
  SIM_DRIVES=()
  while IFS= read -r line; do
    case $line in
      [A-Z]=*) SIM_DRIVES+=(--drive "$line") ;;
      cwd=*) SIM_DRIVES+=(--cwd "${line#cwd=}") ;;
    esac
  done < "$1"
}
cd "$ROOT/d"
"$WINE" "$PROBE" | tr -d '\r' > "$OUT/probe.txt"
echo "Wine reports: $(tr '\n' ' ' < "$OUT/probe.txt")"
sim_drives "$OUT/probe.txt"
grep -q '^D=' "$OUT/probe.txt" && grep -q '^E=' "$OUT/probe.txt" || fail "Wine has no D: or E:"
grep -qx 'G=notready' "$OUT/probe.txt" || fail "Wine reads G:, whose folder is gone"
grep -qx 'cwd=D:\\' "$OUT/probe.txt" || fail "Wine does not start in D:\\"
# VOLGAUGE.DOC along the PATH: Wine puts WINEPATH in front of its own.
DOC_DIR=$(dirname "$EXE")
DOC_DOS="Z:$(echo "$DOC_DIR" | tr / '\\')"

# run NAME "STEPS" [PROGRAM-ARGUMENT]...: the program in a window.
run() {
  local name=$1 steps=$2
  shift 2
  mkdir -p "$OUT/$name"
  "$DRIVE" -x "$DISPLAY" -o "$OUT/$name" -t 20 -k "$steps" -- "$WINE" "$EXE" "$@" > "$OUT/$name/drive.txt" 2>&1
  local rc=$?
  grep -q "^NO " "$OUT/$name/drive.txt" && fail "$name: $(grep -A1 "^NO " "$OUT/$name/drive.txt" | tr '\n' ' ')"
  return $rc
}
sim() {  # NAME KEYS [more options]
  local name=$1 keys=$2
  shift 2
  mkdir -p "$OUT/$name"
  "$SIM" "${SIM_DRIVES[@]}" --keys "$keys" --screens "$OUT/$name/sim" "$@" 2> "$OUT/$name/sim.txt"
}
same_screen() {  # SHOT SIMSCREEN
  python3 "$CHECK" screen "$1" "$2" || failures=$((failures + 1))
}
no_output() {  # NAME: the program wrote nothing on standard output or error
  [ -s "$OUT/$1/stdout.txt" ] && fail "$1: standard output: $(head -3 "$OUT/$1/stdout.txt")"
  [ -s "$OUT/$1/stderr.txt" ] && fail "$1: standard error: $(head -3 "$OUT/$1/stderr.txt")"
}

echo "== Wine's drive letters: full, half full, unreadable, and a letter Wine has no drive for (VGA)"
echo "   with the sound: Wine's ALSA driver writing what it plays to a file"
mkdir -p "$OUT/vga" "$ROOT/home"
printf 'pcm.!default { type file; slave.pcm "null"; file "%s"; format "raw" }\n' "$OUT/vga/audio.raw" \
  > "$ROOT/home/.asoundrc"
sim vga "e g q Esc" --env "PATH=$DOC_DOS" --file "$DOC_DOS\\VOLGAUGE.DOC" --draw-log "$OUT/vga/draw.txt" -- d
HOME="$ROOT/home" WINEDLLOVERRIDES="mscoree,mshtml=;winepulse.drv,wineoss.drv=d" WINEPATH="$DOC_DOS" \
  run vga "pass shot:s1 title:t1 e pass shot:s2 title:t2 g pass shot:s3 title:t3 q pass shot:s4 Escape" d
expect_exit "Esc" 0 $?
for i in 1 2 3 4; do same_screen "$OUT/vga/s$i.png" "$OUT/vga/sim-$i.png"; done
# The title names the drive, its directory and the shares; a missing-disk pass just the program.
same_title() {  # FILE WANT
  [ "$(cat "$1" 2>/dev/null)" = "$2" ] && echo "ok: title '$2'" || fail "title '$(cat "$1" 2>/dev/null)', expected '$2'"
}
same_title "$OUT/vga/t1.txt" 'VolGauge - D: D:\ - 100% used, 0% free'
same_title "$OUT/vga/t2.txt" 'VolGauge - E: E:\ - 50% used, 50% free'
same_title "$OUT/vga/t3.txt" 'VolGauge'
no_output vga
# The same square wave and clicks as on Linux: each fill's clicks at its bars' drawing cost.
python3 "$CHECK" fills "$OUT/vga/audio.raw" "$OUT/vga/draw.txt" || failures=$((failures + 1))
python3 "$CHECK" beep "$OUT/vga/audio.raw" || failures=$((failures + 1))

echo "== Shift, a key without a character, the documentation not on the PATH"
sim keys "E F1 Esc" -- d
run keys "pass shift+e pass shot:s2 F1 pass pass shot:s4 Escape" d
expect_exit "keys" 0 $?
# F1 is two key reads, 0 and then its scan code.
for i in 2 4; do same_screen "$OUT/keys/s$i.png" "$OUT/keys/sim-$i.png"; done

echo "== a click on a drive button is its letter"
sim click "e Esc" -- d
# E:'s button: the row starts at x 50 and steps by 20, its squares reach 7 left and 5 above the label.
run click "pass click:133,419 pass shot:s2 Escape" d
expect_exit "click" 0 $?
same_screen "$OUT/click/s2.png" "$OUT/click/sim-2.png"

echo "== Ctrl+Break, window close"
run break "pass ctrl+Pause" d
expect_exit "Ctrl+Break" 255 $?
run close "pass close" d
expect_exit "window close" 0 $?

echo "== the window goes at once after Esc or a close; 300 keys typed ahead and Esc end within a few passes"
# With no window manager Wine holds a managed window's withdrawal back for 2 s, waiting for one to
# answer; there is none on this server, so Wine is told to keep its windows to itself for these runs.
"$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f > /dev/null 2>&1
# Esc is read once the pass has ended (the meter has finished); a close is taken at once.
gone_within() {  # NAME LIMIT-MS: the window was no longer on screen LIMIT-MS after the key
  local ms
  ms=$(cat "$OUT/$1/gone.txt" 2>/dev/null)
  [ -n "$ms" ] && [ "$ms" != never ] && [ "$ms" -le "$2" ] &&
    echo "ok: $1: the window went $ms ms after the key" ||
    fail "$1: the window went ${ms:-never} ms after the key (at most $2)"
}
# With a sound device open, whose last buffers the end lets play out.
with_sound() {  # NAME COMMAND...: the command with Wine's ALSA driver writing to NAME/audio.raw
  mkdir -p "$OUT/$1"
  printf 'pcm.!default { type file; slave.pcm "null"; file "%s"; format "raw" }\n' "$OUT/$1/audio.raw" \
    > "$ROOT/home/.asoundrc"
  shift
  HOME="$ROOT/home" WINEDLLOVERRIDES="mscoree,mshtml=;winepulse.drv,wineoss.drv=d" "$@"
}
with_sound gone-esc run gone-esc "pass Escape gone:gone" d
expect_exit "Esc" 0 $?
gone_within gone-esc 100
run gone-close "pass close gone:gone" d
expect_exit "close" 0 $?
gone_within gone-close 100
# G: is a letter whose folder is gone: each of its passes beeps, and the beeps are counted.
with_sound flood run flood "pass flood:300:g since:typing Escape gone:gone" d
expect_exit "300 keys and Esc" 0 $?
heard=$(python3 "$CHECK" beeps "$OUT/flood/audio.raw")
# While the keys were typed the program could read one key a beep (100 ms).
limit=$((15 + 1 + $(cat "$OUT/flood/typing.txt") / 100))
[ "$heard" -ge 1 ] && [ "$heard" -le "$limit" ] &&
  echo "ok: 300 keys typed ahead in $(cat "$OUT/flood/typing.txt") ms, then Esc: $heard passes (at most $limit)" ||
  fail "300 keys typed ahead and Esc: $heard passes, at most $limit"
"$WINE" reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f > /dev/null 2>&1

# A full-screen window has no frame, so Windows does not hold it within the displays: pulled to
# 8000 x 8000, two passes (the second once the first has been painted) must cost no more memory
# than a few screens' worth beyond its own.
run huge-opening "pass e titled d titled peak:peak Escape" d
expect_exit "opening size" 0 $?
run huge "pass alt+Return waitsize:1280x1024 size:8000x8000 focus e titled d titled peak:peak Escape" d
expect_exit "full screen pulled to 8000 x 8000" 0 $?
opening_peak=$(cat "$OUT/huge-opening/peak.txt" 2>/dev/null) huge_peak=$(cat "$OUT/huge/peak.txt" 2>/dev/null)
if [ -n "$opening_peak" ] && [ -n "$huge_peak" ]; then
  limit=$((opening_peak + 4 * 1280 * 1024 * 4 / 1024))
  [ "$huge_peak" -le "$limit" ] &&
    echo "ok: full screen pulled to 8000 x 8000: peak $huge_peak KiB (opening size $opening_peak KiB)" ||
    fail "full screen pulled to 8000 x 8000: peak $huge_peak KiB, more than $limit KiB (opening size $opening_peak KiB)"
else
  fail "no peak memory figures ('$opening_peak', '$huge_peak')"
fi

echo "== each adapter's own mode and colours"
for adapter in ega herc; do
  sim "$adapter" "Esc" --adapter "$adapter" -- d
  VOLGAUGE_ADAPTER=$adapter run "$adapter" "pass shot:s1 Escape" d
  expect_exit "$adapter" 0 $?
  same_screen "$OUT/$adapter/s1.png" "$OUT/$adapter/sim-1.png"
done

echo "== no adapter, bad settings, --help and --version"
console() {  # NAME WANT-EXIT WANT-REGEX STREAM [env settings] -- [arguments]
  local name=$1 want=$2 regex=$3 stream=$4
  shift 4
  local settings=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do settings+=("$1"); shift; done
  shift
  mkdir -p "$OUT/$name"
  env "${settings[@]}" "$WINE" "$EXE" "$@" > "$OUT/$name/stdout.txt" 2> "$OUT/$name/stderr.txt" < /dev/null
  expect_exit "$name" "$want" $?
  tr -d '\r' < "$OUT/$name/$stream.txt" > "$OUT/$name/text.txt"
  grep -qE "$regex" "$OUT/$name/text.txt" || fail "$name: $stream lacks /$regex/: $(head -3 "$OUT/$name/$stream.txt")"
}
console adapter-none 1 '^Graphics Error:  Graphics hardware not detected$' stderr VOLGAUGE_ADAPTER=none --
[ "$(grep -c . "$OUT/adapter-none/stderr.txt")" = 1 ] || fail "adapter-none: more than one line on standard error"
console bad-adapter 1 "^volgauge: VOLGAUGE_ADAPTER='tandy' names no adapter" stderr VOLGAUGE_ADAPTER=tandy --
console bogus 1 "^volgauge: unknown option '--bogus'" stderr -- --bogus
console help 0 '^usage: volgauge \[DRIVE\]$' stdout -- --help
# /? asks for the same usage, and opens no window; only that exact first parameter does.
console help-switch 0 '^usage: volgauge \[DRIVE\]$' stdout -- '/?'
cmp -s "$OUT/help/stdout.txt" "$OUT/help-switch/stdout.txt" || fail "/? does not print what --help prints"
sim not-quite-help "Esc" -- '/?X'
run not-quite-help "pass shot:s1 Escape" '/?X'
expect_exit "/?X (the start drive '/')" 0 $?
same_screen "$OUT/not-quite-help/s1.png" "$OUT/not-quite-help/sim-1.png"
# The version is the one written in the top CMakeLists.txt.
version=$(sed -n 's/^project(VolGauge VERSION \([0-9.]*\).*/\1/p' "$HERE/../../CMakeLists.txt")
console version 0 "^volgauge ${version//./\\.}\$" stdout -- --version
console drives 0 '^D: fixed$' stdout -- --drives
grep -qx 'G: unreachable' "$OUT/drives/text.txt" || fail "--drives: G: is not unreachable: $(cat "$OUT/drives/text.txt")"

echo "== a diskette drive A:, and a screen of twice the usual pixel density (192 dpi)"
# A: a folder that Wine reports as a removable diskette drive; both settings are read at start.
mkdir -p "$ROOT/a"
ln -s "$ROOT/a" "$WINEPREFIX/dosdevices/a:"
"$WINE" reg add 'HKLM\Software\Wine\Drives' /v a: /t REG_SZ /d floppy /f > /dev/null 2>&1
"$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f > /dev/null 2>&1
"$WINESERVER" -k 2>/dev/null
"$WINESERVER" -w 2>/dev/null
"$WINE" "$PROBE" | tr -d '\r' > "$OUT/probe-a.txt"
grep -q '^A=' "$OUT/probe-a.txt" || fail "Wine has no A:"
sim_drives "$OUT/probe-a.txt"
# One diskette drive: the equipment word says so, and B: is its second name, passed over: the
# key b starts no pass, so the pass after it is E:'s.
sim diskette "b e Esc" --equipment 0x0001 -- d
run diskette "pass b e pass shot:s3 Escape" d
expect_exit "diskette" 0 $?
same_screen "$OUT/diskette/s3.png" "$OUT/diskette/sim-3.png"
sim dpi "Esc" --equipment 0x0001 -- d
run dpi "pass shot:s1 Escape" d
expect_exit "192 dpi" 0 $?
size=$(identify -format %wx%h "$OUT/dpi/s1.png" 2>/dev/null)
# Counted in the monitor's own pixels, the window is the picture's own size on this screen.
[ "$size" = 640x480 ] && echo "ok: 192 dpi window of $size" || fail "192 dpi: the window is $size, not 640x480"
same_screen "$OUT/dpi/s1.png" "$OUT/dpi/sim-1.png"

echo "== the Windows machine's own tests"
(cd "$ROOT/f" && VG_DISKETTE_A=1 "$WINE" "$UNIT_TESTS" > "$OUT/unit-tests.txt" 2>&1)
rc=$?
tr -d '\r' < "$OUT/unit-tests.txt" | grep -E "^\[  (PASSED|FAILED) |Failure|^\S.*:[0-9]+: " | head -40
expect_exit "WINTESTS.EXE" 0 $rc

end_checks "Wine"
