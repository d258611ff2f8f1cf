#!/usr/bin/env bash
# Makes the pictures of docs/images from the real programs and the simulated PC:
#   scripts/make-pictures.sh [BUILD-DIR [OUT-DIR]]     (defaults: build, docs/images)
# BUILD-DIR is a native build (scripts/build.sh build): volgauge, volgauge-sim, VOLGAUGE.COM
# and the DOSBox helpers, VOLGAUGE.EXE under windows/, volgauge.html under web/.
#   fill.gif          volgauge-sim: a pass on C: (63 %) and one on a full D:, step by step
#   linux.png         volgauge in its window on a private Xvfb
#   windows.png       VOLGAUGE.EXE under Wine on the same Xvfb, those drives as D: and E:
#   dos-vga.png       VOLGAUGE.COM in DOSBox on VGA, once its screen is volgauge-sim's
#   dos-hercules.png  the same on a Hercules card
#   web.png           volgauge.html in headless Chromium
# The Linux and Windows drives are tmpfs mounts of fixed size in a private mount namespace
# where this may mount (else temporary folders, whose figures are the host's). A picture
# whose tools are missing is left as it was, with a note; the exit code is 1 if any was.
set -uo pipefail
. "$(dirname "$0")/../tests/lib/checks.sh"
private_mount_namespace "$@"
BUILD=$(realpath "${1:-build}")
OUT=$(realpath -m "${2:-$(dirname "$0")/../docs/images}")
SOURCE=$(realpath "$(dirname "$0")/..")
SIM=$BUILD/volgauge-sim
DRIVE=$SOURCE/tests/e2e/xvfb-drive
mkdir -p "$OUT"
missed=0
note() { echo "note: $*"; missed=1; }
made() { echo "made $OUT/$1"; }
command -v convert > /dev/null || { echo "make-pictures.sh: needs ImageMagick's convert"; exit 1; }
[ -x "$SIM" ] || { echo "make-pictures.sh: no $SIM (scripts/build.sh build)"; exit 1; }

ROOT=$(mktemp -d)
XVFB="" WINESERVER=""
cleanup() {
  cd /
  [ -n "$WINESERVER" ] && WINEPREFIX="$ROOT/prefix" "$WINESERVER" -k 2> /dev/null
  stop_private_xvfb
  unmount_drives "$ROOT"/c "$ROOT"/d
  rm -rf "$ROOT"
}
trap cleanup EXIT

# ---- fill.gif: the simulator's screens, each fill step taken back out again ------------------
# At each key read volgauge-sim writes the screen; the timeline lists the fill's bars (from the
# meter's left end to the step's right edge), drawn after the track is painted green. Frame k
# of a pass is its last screen with the track right of step k green again. A step takes 1.5 ms
# on the desktops (docs/linux.md): a frame of 20 ms shows 13 of them.
make_fill() {
  local work=$ROOT/fill
  mkdir -p "$work"
  "$SIM" --drive C=1073741824,402653184 --drive D=2147483648,0 --keys "d Esc" \
    --screens "$work/s" --timeline "$work/timeline.txt" > /dev/null 2> "$work/sim.txt" ||
    { note "volgauge-sim failed: $(tail -1 "$work/sim.txt")"; return; }
  # The track as the pass head paints it: "draw bar LEFT TOP RIGHT BOTTOM GREEN".
  local track
  track=$(grep -m1 -E '^draw bar [0-9]+ [0-9]+ [0-9]+ [0-9]+ 2$' "$work/timeline.txt" | cut -d' ' -f3-6)
  read -r left top right bottom <<< "$track"
  local green
  green=$(convert "$work/s-1.png" -format "%[pixel:p{$((right - 1)),$(((top + bottom) / 2))}]" info:)
  # Each pass's fill steps: their right edges, after the pass's last green track.
  awk -v l="$left" -v t="$top" -v b="$bottom" '
    /^key read / { pass++ ; next }
    $1 == "draw" && $2 == "bar" && $3 == l && $4 == t && $6 == b {
      if ($7 == 2) { steps[pass + 1] = ""; next }
      steps[pass + 1] = steps[pass + 1] " " $5
    }
    END { for (p = 1; p <= pass; p++) print p ":" steps[p] }' "$work/timeline.txt" > "$work/steps.txt"
  local frames=() n=0 pass edges edge i hold
  while IFS=: read -r pass edges; do
    read -r -a edges <<< "$edges"
    # Before the first step, then every 13th, then the last.
    local shown=("$left")
    for ((i = 12; i < ${#edges[@]} - 1; i += 13)); do shown+=("${edges[i]}"); done
    [ ${#edges[@]} -gt 0 ] && shown+=("${edges[-1]}")
    for edge in "${shown[@]}"; do
      n=$((n + 1))
      local frame
      frame=$(printf '%s/f%04d.png' "$work" "$n")
      if [ "$edge" -lt "$right" ]; then
        convert "$work/s-$pass.png" -fill "$green" -draw "rectangle $((edge + 1)),$top $right,$bottom" "$frame"
      else
        convert "$work/s-$pass.png" "$frame"
      fi
      frames+=(-delay 2 "$frame")
    done
    # The filled screen stays a while, as it waits for the next key.
    hold=$([ "$pass" = 1 ] && echo 150 || echo 300)
    frames[-2]=$hold
  done < "$work/steps.txt"
  convert -loop 0 "${frames[@]}" -layers Optimize "$OUT/fill.gif" && made fill.gif
}

# ---- the drives the Linux and Windows programs show ------------------------------------------
make_drives() {
  mkdir -p "$ROOT/c" "$ROOT/d"
  if mount -t tmpfs -o size=40m vgpc "$ROOT/c" 2> /dev/null && mount -t tmpfs -o size=16m vgpd "$ROOT/d" 2> /dev/null; then
    # C: 25 of 40 MiB used, D: full.
    dd if=/dev/zero of="$ROOT/c/used" bs=1M count=25 2> /dev/null
    dd if=/dev/zero of="$ROOT/d/full" bs=64k 2> /dev/null
  else
    echo "note: no permission to mount: the drives are temporary folders with the host's figures"
  fi
  cp "$SOURCE/packaging/VOLGAUGE.DOC" "$ROOT/c/"
  sync
}

# ---- linux.png and windows.png: the real windows on a private Xvfb ---------------------------
make_windows() {
  if ! command -v Xvfb > /dev/null || ! command -v xdotool > /dev/null || ! command -v import > /dev/null; then
    note "Xvfb, xdotool and ImageMagick's import are needed for linux.png and windows.png"
    return
  fi
  start_private_xvfb 1280x1024x24 "$ROOT/display" || { note "Xvfb did not start"; return; }
  if [ -x "$BUILD/platform/linux/volgauge" ]; then
    (cd "$ROOT/c" && VOLGAUGE_DRIVES="C=$ROOT/c;D=$ROOT/d" SDL_AUDIODRIVER=dummy \
      "$DRIVE" -x "$DISPLAY" -o "$ROOT/linux" -t 30 -k "pass shot:linux Escape" -- \
      "$BUILD/platform/linux/volgauge" > "$ROOT/linux.txt" 2>&1)
    [ -f "$ROOT/linux/linux.png" ] && cp "$ROOT/linux/linux.png" "$OUT/linux.png" && made linux.png ||
      note "linux.png: $(tail -2 "$ROOT/linux.txt")"
  else
    note "no $BUILD/platform/linux/volgauge"
  fi
  local wine exe=$BUILD/windows/platform/windows/VOLGAUGE.EXE
  wine=$(command -v wine64 || command -v wine || ls /usr/lib/wine/wine64 2> /dev/null)
  if [ -z "$wine" ] || [ ! -f "$exe" ]; then
    note "windows.png needs Wine and $exe (the native build makes it with mingw-w64)"
    return
  fi
  WINESERVER=$(command -v wineserver || ls "$(dirname "$(realpath "$wine")")"/wineserver 2> /dev/null)
  export WINEPREFIX=$ROOT/prefix WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d"
  "$wine" wineboot -i > "$ROOT/wineboot.txt" 2>&1 || { note "wineboot failed"; return; }
  "$WINESERVER" -w
  # The Linux window's drives as D: and E:, beside Wine's own C: and Z:.
  ln -s "$ROOT/c" "$WINEPREFIX/dosdevices/d:"
  ln -s "$ROOT/d" "$WINEPREFIX/dosdevices/e:"
  (cd "$ROOT/c" && "$DRIVE" -x "$DISPLAY" -o "$ROOT/windows" -t 60 -k "pass shot:windows Escape" -- \
    "$wine" "$exe" d > "$ROOT/windows.txt" 2>&1)
  [ -f "$ROOT/windows/windows.png" ] && cp "$ROOT/windows/windows.png" "$OUT/windows.png" && made windows.png ||
    note "windows.png: $(tail -2 "$ROOT/windows.txt")"
}

# ---- dos-vga.png and dos-hercules.png: DOSBox, as the DOSBox checks drive it -----------------
# PROBE.COM tells what this DOSBox reports of C:; the picture is taken once DOSBox shows
# volgauge-sim's screen of that PC, the meter filled.
make_dos() {
  local tool=$BUILD/tests/dos/dos_check_tool
  for program in dosbox Xvfb xdotool import; do
    command -v $program > /dev/null || { note "$program is needed for the DOSBox pictures"; return; }
  done
  [ -f "$BUILD/platform/pc/VOLGAUGE.COM" ] && [ -f "$BUILD/tests/dos/PROBE.COM" ] && [ -x "$tool" ] ||
    { note "no VOLGAUGE.COM, PROBE.COM or dos_check_tool in $BUILD"; return; }
  [ -n "${DISPLAY:-}" ] || start_private_xvfb 1280x1024x24 "$ROOT/display" || { note "Xvfb did not start"; return; }
  local dos=$ROOT/dos
  mkdir -p "$dos/c"
  cp "$BUILD/platform/pc/VOLGAUGE.COM" "$BUILD/tests/dos/PROBE.COM" "$dos/c/"
  cp "$SOURCE/packaging/dos/VOLGAUGE.DOC" "$dos/c/"
  run_dosbox() {  # MACHINE LINE...: DOSBox with these lines; sets dosbox_pid and window
    local machine=$1
    shift
    { printf '[sdl]\nfullscreen=false\noutput=surface\nusescancodes=false\n'
      printf '[dosbox]\nmachine=%s\nmemsize=16\n[cpu]\ncore=normal\ncycles=20000\n' "$machine"
      printf '[mixer]\nnosound=true\n[autoexec]\n@echo off\nmount c %s\nc:\n' "$dos/c"
      printf '%s\n' "$@" exit; } > "$dos/dosbox.conf"
    SDL_AUDIODRIVER=dummy dosbox -conf "$dos/dosbox.conf" -noconsole > "$dos/dosbox.log" 2>&1 &
    dosbox_pid=$!
    window=""
    for _ in $(seq 200); do
      window=$(xdotool search --name DOSBox 2> /dev/null | head -1)
      [ -n "$window" ] && return 0
      kill -0 "$dosbox_pid" 2> /dev/null || return 1
      sleep 0.1
    done
    return 1
  }
  end_dosbox() {
    kill "$dosbox_pid" 2> /dev/null
    wait "$dosbox_pid" 2> /dev/null
  }
  run_dosbox vgaonly PROBE.COM && wait_exit "$dosbox_pid" 30
  end_dosbox
  [ -f "$dos/c/PROBE.TXT" ] || { note "PROBE.COM wrote nothing in DOSBox"; return; }
  local sim_pc=() kind a b c d e
  while read -r kind a b c d e; do
    case $kind in
      equipment) sim_pc+=(--equipment "$a") ;;
      env) sim_pc+=(--env "$a") ;;
      drive)
        if [ "$b" = 65535 ]; then sim_pc+=(--drive "$a=notready")
        else sim_pc+=(--drive "$a=$((b * d * e)),$((b * d * c))"); fi ;;
    esac
  done < <(tr -d '\r' < "$dos/c/PROBE.TXT")
  for name in VOLGAUGE.COM PROBE.COM VOLGAUGE.DOC PROBE.TXT; do sim_pc+=(--file "C:\\$name"); done
  local pair machine adapter shot
  for pair in vgaonly:vga:dos-vga hercules:herc:dos-hercules; do
    IFS=: read -r machine adapter name <<< "$pair"
    "$SIM" --adapter "$adapter" "${sim_pc[@]}" --keys Esc --screens "$dos/sim-$adapter" -- C > /dev/null 2>&1
    run_dosbox "$machine" "VOLGAUGE C" || { note "$name: DOSBox did not start"; end_dosbox; continue; }
    xdotool windowfocus --sync "$window" 2> /dev/null
    shot=""
    for i in $(seq 60); do
      timeout 10 import -window "$window" "$dos/shot.png" 2> /dev/null &&
        "$tool" screen "$dos/sim-$adapter-1.png" "$dos/shot.png" > /dev/null 2>&1 && { shot=$dos/shot.png; break; }
      sleep 0.5
    done
    xdotool key --window "$window" Escape 2> /dev/null
    wait_exit "$dosbox_pid" 10 2> /dev/null
    end_dosbox
    [ -n "$shot" ] && cp "$shot" "$OUT/$name.png" && made "$name.png" ||
      note "$name: DOSBox never showed volgauge-sim's screen of its PC"
  done
}

# ---- web.png: the page in headless Chromium --------------------------------------------------
# Driven by puppeteer-core (tests/web, installed by scripts/install-deps.sh), the picture taken
# once the page's program waits for its first key, the meter filled.
make_web() {
  local page=$BUILD/web/platform/web/volgauge.html chromium
  chromium=$(command -v chromium || command -v chromium-browser)
  local client=$SOURCE/tests/web/node_modules/puppeteer-core
  if [ -z "$chromium" ] || [ ! -f "$page" ] || [ ! -d "$client" ] || ! command -v node > /dev/null; then
    note "web.png needs chromium, node, $page and puppeteer-core in tests/web"
    return
  fi
  timeout 120 node - "$client" "$chromium" "$page" "$OUT/web.png" > "$ROOT/web.txt" 2>&1 << 'NODE' &&
const [client, chromium, page, out] = process.argv.slice(2);
const puppeteer = require(client);
(async () => {
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true,
    args: ["--no-first-run", "--disable-background-networking",
           // Chromium refuses to start as root in its sandbox.
           ...(process.getuid?.() === 0 ? ["--no-sandbox"] : [])] });
  const tab = await browser.newPage();
  await tab.setViewport({ width: 800, height: 640, deviceScaleFactor: 1 });
  await tab.goto("file://" + page);
  await tab.waitForFunction(() => window.volgauge && volgauge.state === "waiting" && volgauge.keyRead >= 1,
    { timeout: 60000, polling: 20 });
  await tab.screenshot({ path: out });
  await browser.close();
})().catch((error) => { console.error(error.message); process.exit(1); });
NODE
    made web.png || note "web.png: $(tail -2 "$ROOT/web.txt")"
}

make_fill
make_drives
make_windows
make_dos
make_web
exit $missed
