#!/usr/bin/env bash
# The DOSBox checks of VOLGAUGE.COM:
#   dosbox-checks.sh COM_DIR HELPER_DIR VOLGAUGE_SIM DOS_CHECK_TOOL DISKETTE_IMAGE
# DOSBox runs headless on a private Xvfb; keys go in through xdotool (a
# Ctrl-Break through the resident VGBREAK.COM: X cannot send one), the screen
# is read from the X server and Ctrl+F6 writes a wave file of the sound.
# Everything the simulator is told about the PC (drives and their figures,
# equipment word, PATH) comes from PROBE.COM run in the same DOSBox first.
# The DOS download's diskette image is mounted as A: and VOLGAUGE.COM started from it.
# Exit 77 (skipped) when dosbox, mtools or the X tools are not installed.
set -uo pipefail
com_dir=$1 helper_dir=$2 sim=$3 tool=$4 image=$5

for program in dosbox Xvfb xdotool xdpyinfo import mdir minfo; do
  if ! command -v "$program" > /dev/null; then
    echo "SKIPPED: $program is not installed (scripts/install-deps.sh installs dosbox, xvfb, xdotool, x11-utils, imagemagick, mtools)"
    exit 77
  fi
done

work=$(mktemp -d)
source "$(dirname "$0")/dosbox_session.sh"
cleanup() {
  stop_session
  [ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT
failures=0
pass() { echo "PASS $1"; }
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

start_xvfb

mkdir -p "$work/c" "$work/cap"
cp "$com_dir/VOLGAUGE.COM" "$helper_dir/PROBE.COM" "$helper_dir/TEXTDUMP.COM" \
  "$helper_dir/VGDAMAGE.COM" "$helper_dir/VGBREAK.COM" "$work/c/"
# ERRORLEVEL to RC.TXT: a redirection is opened even when its IF is false, so
# jump from descending "if errorlevel" lines instead.
{ printf '@echo off\r\n'
  for i in $(seq 255 -1 0); do printf 'if errorlevel %d goto e%d\r\n' "$i" "$i"; done
  for i in $(seq 0 255); do printf ':e%d\r\necho %d>C:\\RC.TXT\r\ngoto done\r\n' "$i" "$i"; done
  printf ':done\r\n'; } > "$work/c/RC.BAT"

exit_code() { [ -f "$work/c/RC.TXT" ] && tr -d '\r\n ' < "$work/c/RC.TXT" || echo none; }

# ---- what this DOSBox reports ------------------------------------------------
if ! run_dos vgaonly "PROBE.COM"; then
  echo "FAIL DOSBox does not start under Xvfb"; cat "$work/dosbox.log"; exit 1
fi
wait_exit
if [ ! -f "$work/c/PROBE.TXT" ]; then echo "FAIL PROBE.COM wrote nothing"; exit 1; fi
mapfile -t sim_pc < <(sim_args_of "$work/c/PROBE.TXT")
echo "DOSBox's PC as the simulator is told: ${sim_pc[*]}"

# ---- each adapter: the screen of C:, exit code after Esc ---------------------
for pair in vgaonly:vga ega:ega cga:cga hercules:herc; do
  machine=${pair%%:*} adapter=${pair##*:}
  "$sim" --adapter "$adapter" "${sim_pc[@]}" --keys Esc --screens "$work/sim-$machine" -- C \
    > /dev/null 2>&1
  run_dos "$machine" "VOLGAUGE.COM C" "call RC.BAT" || { fail "$machine: DOSBox did not start"; continue; }
  if until_screen "$work/sim-$machine-1.png" "dos-$machine"; then
    pass "$machine: the screen of C: matches volgauge-sim pixel for pixel ($(head -1 "$work/dos-$machine.compare"))"
  else
    fail "$machine: the screen of C: differs from volgauge-sim: $(cat "$work/dos-$machine.compare" 2> /dev/null)"
  fi
  xdotool key Escape
  wait_exit
  [ "$(exit_code)" = 0 ] && pass "$machine: exit code 0 after Esc" || fail "$machine: exit code $(exit_code) after Esc, not 0"
done

# ---- Ctrl-Break ends the program with 255 -------------------------------------
# DOSBox 0.74 turns X's Ctrl+Pause into the Pause sequence, never Ctrl-Break:
# VGBREAK.COM, resident, delivers one as the BIOS would once the program waits for a key.
# A break leaves the last drive the program selected current (Esc restores the
# start directory, a break does not), hence C: by name. The echo reaches text
# memory only when the program has given back the text mode.
if run_dos vgaonly "VGBREAK.COM" "VOLGAUGE.COM C" "call C:\\RC.BAT" "C:" "echo text mode is back" \
  "TEXTDUMP.COM"; then
  if wait_exit 50; then
    [ "$(exit_code)" = 255 ] && pass "Ctrl-Break: exit code 255" || fail "Ctrl-Break: exit code $(exit_code), not 255"
    grep -q "text mode is back" "$work/c/SCREEN.TXT" 2> /dev/null \
      && pass "Ctrl-Break: the text screen is back" || fail "Ctrl-Break: no text screen afterwards"
  else
    fail "Ctrl-Break: the program did not end within 10 s"
    xdotool key Escape
    wait_exit
  fi
else
  fail "Ctrl-Break: DOSBox did not start"
fi

# ---- a missing drive: its message on screen and its beep in the wave capture --
"$sim" --adapter vga "${sim_pc[@]}" --keys Esc --screens "$work/sim-missing" \
  --sound "$work/sim-missing.sound" -- Q > /dev/null 2>&1
# The simulator's tones: "on HZ" held for the delays that follow it.
awk '/^on /{if (hz) print hz, ms; hz=$2; ms=0} /^delay /{if (hz) ms+=$2}
     /^off/{if (hz) print hz, ms; hz=0} END{if (hz) print hz, ms}' "$work/sim-missing.sound" \
  | awk '$2 >= 15' > "$work/expected.tones"
if run_dos vgaonly pause "VOLGAUGE.COM Q" "call RC.BAT"; then
  sleep 0.5
  xdotool key ctrl+F6  # once: a second press would end the recording
  sleep 0.5
  xdotool key space
  until_screen "$work/sim-missing-1.png" missing \
    && pass "missing drive Q: the screen matches volgauge-sim" \
    || fail "missing drive Q: the screen differs: $(cat "$work/missing.compare" 2> /dev/null)"
  sleep 1
  xdotool key Escape
  wait_exit
  wave=$(ls "$work"/cap/*.wav 2> /dev/null | head -1)
  [ -n "$wave" ] && cp "$wave" "$work/missing.wav"
  if [ -z "$wave" ]; then
    fail "missing drive Q: no wave capture"
  else
    "$tool" tones "$wave" > "$work/heard.tones"
    # Same tones in the same order: frequency within 3 % (25 % for a tone heard
    # shorter than 30 ms: too few periods to measure), length within 40 % or
    # 15 ms (DOSBox's speaker and our 5 ms windows blur the edges); the first may
    # be up to 25 ms shorter still, as DOSBox switches its speaker channel on
    # one mixer block (1024 samples) late.
    if [ -s "$work/expected.tones" ] && paste -d' ' "$work/expected.tones" <(awk '{print $3, $2}' "$work/heard.tones") \
      | awk -v want="$(wc -l < "$work/expected.tones")" -v got="$(wc -l < "$work/heard.tones")" '
          { d = $3 - $1; if (d < 0) d = -d; if (d > ($4 >= 30 ? 0.03 : 0.25) * $1) bad = 1
            l = $4 - $2; if (NR == 1 && l < 0) l = (l + 25 > 0) ? 0 : l + 25
            if (l < 0) l = -l; if (l > 0.4 * $2 && l > 15) bad = 1 }
          END { exit (bad || want != got) }'; then
      pass "missing drive Q: beep heard: $(awk '{printf "%s Hz %s ms; ", $3, $2}' "$work/heard.tones")"
    else
      fail "missing drive Q: expected tones (Hz ms) '$(tr '\n' ';' < "$work/expected.tones")', heard (start ms Hz) '$(tr '\n' ';' < "$work/heard.tones")'"
    fi
  fi
else
  fail "missing drive Q: DOSBox did not start"
fi

# ---- a damaged built-in image: the console line on the DOS text screen --------
expected_line=$("$sim" --adapter vga "${sim_pc[@]}" --damage egavga --keys Esc 2> /dev/null | tr -d '\r' | head -1)
expected_code=$("$sim" --adapter vga "${sim_pc[@]}" --damage egavga --keys Esc > /dev/null 2>&1; echo $?)
if run_dos vgaonly "VGDAMAGE.COM C > NUL" "call RC.BAT" "TEXTDUMP.COM"; then
  wait_exit
  # Standard output goes to NUL: the line reaches the screen only when written straight to it.
  if [ -n "$expected_line" ] && tr -d '\r' < "$work/c/SCREEN.TXT" | grep -qF -- "$expected_line"; then
    pass "damaged image: '$expected_line' on the text screen"
  else
    fail "damaged image: '$expected_line' not on the text screen:"; tr -d '\r' < "$work/c/SCREEN.TXT" | grep -v '^ *$'
  fi
  [ "$(exit_code)" = "$expected_code" ] && pass "damaged image: exit code $expected_code" \
    || fail "damaged image: exit code $(exit_code), not $expected_code"
else
  fail "damaged image: DOSBox did not start"
fi

# ---- VOLGAUGE /?: the usage as text, exit code 0, no graphics -----------------
# No key is typed: a program that started its graphics would wait for Esc, and
# DOSBox would not end. Once into a file (standard output), once onto the screen.
if run_dos vgaonly "VOLGAUGE /? > HELP.TXT" "call RC.BAT" "VOLGAUGE /?" "TEXTDUMP.COM"; then
  if wait_exit 150; then
    usage_line="VOLGAUGE [drive]"
    tr -d '\r' < "$work/c/HELP.TXT" 2> /dev/null | grep -qxF "$usage_line" &&
      pass "/?: the usage on standard output ($(tr -d '\r' < "$work/c/HELP.TXT" | head -1))" ||
      fail "/?: standard output holds no '$usage_line': $(tr '\r\n' '  ' < "$work/c/HELP.TXT" 2> /dev/null)"
    [ "$(exit_code)" = 0 ] && pass "/?: exit code 0" || fail "/?: exit code $(exit_code), not 0"
    tr -d '\r' < "$work/c/SCREEN.TXT" 2> /dev/null | sed 's/ *$//' | grep -aqxF "$usage_line" &&
      pass "/?: the usage on the text screen" ||
      fail "/?: the usage is not on the text screen: $(tr -d '\r' < "$work/c/SCREEN.TXT" 2> /dev/null | grep -av '^ *$')"
  else
    fail "/?: VOLGAUGE /? did not end by itself (it waits for a key: the graphics started)"
    kill "$dosbox_pid" 2> /dev/null; wait "$dosbox_pid" 2> /dev/null; dosbox_pid=""
  fi
else
  fail "/?: DOSBox did not start"
fi
# Any other first parameter names the start drive, /?X too: the missing-disk screen of '/:'.
"$sim" --adapter vga "${sim_pc[@]}" --keys Esc --screens "$work/sim-notquitehelp" -- '/?X' > /dev/null 2>&1
if run_dos vgaonly "VOLGAUGE /?X" "call RC.BAT"; then
  until_screen "$work/sim-notquitehelp-1.png" notquitehelp &&
    pass "/?X: names the start drive '/', as in volgauge-sim" ||
    fail "/?X: the screen differs from volgauge-sim's: $(cat "$work/notquitehelp.compare" 2> /dev/null)"
  xdotool key Escape
  wait_exit
  [ "$(exit_code)" = 0 ] && pass "/?X: exit code 0 after Esc" || fail "/?X: exit code $(exit_code) after Esc, not 0"
else
  fail "/?X: DOSBox did not start"
fi

# ---- the diskette image as A:, VOLGAUGE.COM started from it ------------------
# DOSBox must report A: with the figures mtools counts in the image (its clusters, and
# the bytes free that DIR A: prints), and the program show them as the simulator does.
if [ ! -f "$image" ]; then
  fail "diskette image: $image was not built (the target dos_release)"
else
  cp "$image" "$work/c/VOLGAUGE.IMA"
  export MTOOLSRC=/dev/null
  geometry=$(minfo -i "$image" :: | tr -d '"' | awk -F': *|=' '
    /^sector size/ {ss = $2 + 0} /^cluster size/ {cs = $2 + 0} /^reserved \(boot\)/ {rs = $2 + 0}
    /^fats/ {nf = $2 + 0} /^max available root/ {rd = $2 + 0} /^small size/ {n = $2 + 0}
    /^sectors per fat/ {spf = $2 + 0}
    END {print ss * cs * int((n - rs - nf * spf - rd * 32 / ss) / cs)}')
  image_free=$(mdir -i "$image" :: | sed -n 's/ bytes free//p' | tr -d ' ')
  mount_image="imgmount a $work/c/VOLGAUGE.IMA -t floppy"
  if run_dos vgaonly "$mount_image" "PROBE.COM"; then
    wait_exit
    probed=$(tr -d '\r' < "$work/c/PROBE.TXT" 2> /dev/null | awk '$1 == "drive" && $2 == "A" {print $3 * $5 * $6, $3 * $5 * $4}')
    if [ "$probed" = "$geometry $image_free" ]; then
      pass "diskette image: DOSBox reports A: as mtools counts it, $geometry bytes, $image_free free"
    else
      fail "diskette image: DOSBox reports A: as '$probed' (size free), mtools counts '$geometry $image_free'"
    fi
    mapfile -t sim_a < <(sim_args_of "$work/c/PROBE.TXT")
    for name in $(mdir -b -i "$image" ::); do sim_a+=(--file "A:\\${name#::/}"); done
    "$sim" --adapter vga "${sim_a[@]}" --cwd 'A:\' --keys Esc --screens "$work/sim-diskette" -- A \
      > /dev/null 2>&1
    if run_dos vgaonly "$mount_image" "A:" "VOLGAUGE A" "call C:\\RC.BAT"; then
      if until_screen "$work/sim-diskette-1.png" diskette; then
        pass "diskette image: VOLGAUGE.COM started from A: shows A: as volgauge-sim does"
      else
        fail "diskette image: the screen of A: differs from volgauge-sim: $(cat "$work/diskette.compare" 2> /dev/null)"
      fi
      xdotool key Escape
      wait_exit
      [ "$(exit_code)" = 0 ] && pass "diskette image: exit code 0 after Esc" ||
        fail "diskette image: exit code $(exit_code) after Esc, not 0"
    else
      fail "diskette image: DOSBox did not start"
    fi
  else
    fail "diskette image: DOSBox did not start"
  fi
fi

[ "$failures" -eq 0 ] && echo "all DOSBox checks passed" || echo "$failures DOSBox checks failed"
[ "$failures" -eq 0 ]
